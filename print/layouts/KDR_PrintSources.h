// What the print layouts read from the windows above them, declared here
// so that the print engine includes none of their headers: the rows of a
// task window's list and the rows, list box and view of an address-book
// window. The windows' classes derive from these.
#ifndef QV_PRINT_LAYOUTS_KDR_PRINTSOURCES_H
#define QV_PRINT_LAYOUTS_KDR_PRINTSOURCES_H

class KDR_Task;

// A row of a task window's list: the task it shows (null for none).
class KDR_PrintTaskRow {
 public:
  virtual ~KDR_PrintTaskRow() = default;
  virtual KDR_Task* GetTask() = 0;
};

#endif

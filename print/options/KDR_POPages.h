// The multi-week, fonts and margins pages of the layout options.
//
// Multi-week: weeks per page 1 to 5 (a number outside is corrected to
// the nearest bound, stored, and the page refuses once) and four
// switches. Fonts: the typeface and size step of body text and headers; a
// stored "DEFAULT" shows as the family it prints with (Times for the body,
// Helvetica for the headers), other unknown names as Helvetica. Margins:
// pages across and down and the outer and inner margins, shown in inches
// or centimetres and stored in 1/100 inch, clamped on storing.
#ifndef QV_PRINT_OPTIONS_KDR_POPAGES_H
#define QV_PRINT_OPTIONS_KDR_POPAGES_H

#include <cstdint>

#include "controls/core/KDR_TPopupMenu.h"
#include "print/options/KDR_PrintOptionsDialog.h"

class KDR_POPageMultiWeek : public KDR_POPageBase {
 public:
  void LoadPage() override;
  int SavePage() override;

  uint32_t overflowPages = 0, workDaysOnly = 0, endTime = 0, startTime = 0;
  uint16_t weeksPerPage = 2;

 protected:
  // A warning box with the message (the maximum filled in for 22831).
  virtual void ShowWarning(uint16_t messageId) = 0;
  ~KDR_POPageMultiWeek() = default;
};

class KDR_POPageFont : public KDR_POPageBase {
 public:
  enum { kHeaderFace, kTextFace, kHeaderSize, kTextSize };
  // The messages naming the three typefaces, in the lists' order.
  enum : uint16_t { kCourierFace = 4340, kHelveticaFace = 4341, kTimesFace = 4342 };
  void LoadPage() override;
  int SavePage() override;
  void UpdateControls() override {}
  int ReadControls() override { return 1; }
  // The three typefaces or the three size steps.
  static void FillFaces(KDR_TPopupMenu<unsigned int>& menu);
  static void FillSizes(KDR_TPopupMenu<unsigned int>& menu);

  KDR_TPopupMenu<unsigned int>* menus[4] = {};

 protected:
  ~KDR_POPageFont() = default;
};

class KDR_POPageMargins : public KDR_POPageBase {
 public:
  enum Margin { kTop, kBottom, kLeft, kRight, kInnerTop, kInnerBottom, kInnerLeft, kInnerRight };
  void LoadPage() override;
  int SavePage() override;
  virtual void ShowUnit();
  void OnUnitChanged();
  static float StoredToShown(uint32_t unit, int32_t value);
  static int32_t ShownToStored(uint32_t unit, float value);
  static void FillUnits(KDR_TPopupMenu<unsigned int>& menu);

  int32_t columns = 0;
  int32_t rows = 0;
  // In the shown unit, in the order of Margin.
  float margins[8] = {};
  KDR_TPopupMenu<unsigned int>* unitList = nullptr;
  uint32_t shownUnit = 0;

 protected:
  ~KDR_POPageMargins() = default;

 private:
  int32_t* Field(int i);
};

// The monthly page: four switches, nothing refused.
class KDR_POPageMonthly : public KDR_POPageBase {
 public:
  void LoadPage() override;
  int SavePage() override;

  uint32_t startTime = 0, endTime = 0, workDaysOnly = 0, overflowPages = 0;

 protected:
  ~KDR_POPageMonthly() = default;
};

// The day list page: eleven switches and two counts, the description
// length 1 to 32768 while descriptions are on and the attendees at least 1
// while attendees are on (corrected, stored, refused once).
class KDR_POPageMeeting : public KDR_POPageBase {
 public:
  void LoadPage() override;
  int SavePage() override;

  uint32_t attendees = 0, maxAttendees = 0, maxDescriptionChars = 0, emptyDays = 0,
           importance = 0, owner = 0, dayEvents = 0, descriptions = 0, tasks = 0, endTime = 0,
           boxes = 0, titleOnOwnLine = 0, keepFormatting = 0;

 protected:
  virtual void ShowErrorMessage(uint16_t messageId) = 0;
  virtual void FocusMaxAttendees() {}
  virtual void FocusMaxDescriptionChars() {}
  ~KDR_POPageMeeting() = default;
};

// The task list page: the comment with its length (1 to 32768 while
// comments are on) and three dates.
class KDR_POPageTask : public KDR_POPageBase {
 public:
  void LoadPage() override;
  int SavePage() override;

  uint32_t comment = 0, completionDate = 0, dueDate = 0, startDate = 0, maxCommentChars = 0;

 protected:
  virtual void ShowErrorMessage(uint16_t messageId) = 0;
  virtual void FocusMaxCommentChars() {}
  ~KDR_POPageTask() = default;
};

#endif

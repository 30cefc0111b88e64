// The five frequency pages of "Repeating Event": each offers one
// sentence ("Every day" or "Every N days", "Every week" or "Every N week"
// on chosen weekdays, "On the" day "of every month" or "On the" listed
// days "of every N months", "On the" weekday positions "of every N
// months", "Every year" or "Every N years"). Of two forms exactly one is
// chosen; an interval that shows 0 becomes 1. Broadcasts (parameter: the
// page): 59 a value changed; 89, 90, 94, 93 the second form chosen
// (daily, weekly, yearly, monthly on dates), 92 the first form of the
// monthly-on-dates page; the weekly page passes 58 of its week control on.
#ifndef QV_SCHEDULING_CFREQPAGES_H
#define QV_SCHEDULING_CFREQPAGES_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"
#include "ui/CListener.h"

class CNumberField;
class CWeekControl;
template <typename T>
class TListBox;

// A page of two forms: "Every <unit>" or "Every N <units>".
class CFreqPair : public BxUIComponent, public CListener, public CBroadcaster {
 public:
  CFreqPair(const char* name, const char* every, const char* everyValue, const char* value,
            const char* rowColumn, const char* unitLabel, uint32_t secondMessage);
  ~CFreqPair() override;

  virtual void create(Widget parent);
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  // N is 1 while the first form is chosen.
  void Get(uint32_t& every, uint32_t& everyN, uint32_t& n);
  void Set(uint32_t every, uint32_t everyN, uint32_t n);
  void FocusValue();
  Widget FirstToggle() const { return m_first; }
  Widget SecondToggle() const { return m_second; }
  CNumberField* Value() const { return m_value; }

 protected:
  // The form's last row, under which a page adds more.
  Widget m_form = nullptr;
  Widget m_row = nullptr;

 private:
  static void PairCB(Widget, XtPointer, XtPointer);
  const char* m_names[5];
  uint32_t m_secondMessage;
  Widget m_first = nullptr, m_second = nullptr, m_unit = nullptr;
  CNumberField* m_value = nullptr;
};

class CFreqDaily : public CFreqPair {
 public:
  explicit CFreqDaily(const char* name);
  const char* className() override { return "CFreqDaily"; }
};

class CFreqYearly : public CFreqPair {
 public:
  explicit CFreqYearly(const char* name);
  const char* className() override { return "CFreqYearly"; }
};

class CFreqWeekly : public CFreqPair {
 public:
  explicit CFreqWeekly(const char* name);
  ~CFreqWeekly() override;
  const char* className() override { return "CFreqWeekly"; }
  void create(Widget parent) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void SetFirstWeekday(uint16_t weekday);
  void SetWeekday(uint16_t weekday);
  bool GetButton(uint16_t n, uint16_t& weekday);
  CWeekControl* Week() const { return week; }

 private:
  CWeekControl* week = nullptr;
};

class CFreqMonthOnDate : public BxUIComponent, public CListener, public CBroadcaster {
 public:
  explicit CFreqMonthOnDate(const char* name);
  ~CFreqMonthOnDate() override;
  const char* className() override { return "CFreqMonthOnDate"; }
  virtual void create(Widget parent);
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void Get(uint32_t& dayOfMonth, uint32_t& listed, uint32_t& day, uint32_t& months);
  void Set(uint32_t dayOfMonth, uint32_t listed, uint32_t day, uint32_t months);
  TListBox<unsigned int>* List() const { return list_monthDates; }
  void FocusDay();
  void FocusMonths();
  Widget OnDateToggle() const { return btn_onDate; }
  Widget OnListToggle() const { return btn_onList; }

 private:
  static void PairCB(Widget, XtPointer, XtPointer);
  void Choose(Widget toggle);
  Widget btn_onDate = nullptr, btn_onList = nullptr;
  CNumberField* onDate_value = nullptr;
  CNumberField* num_months = nullptr;
  TListBox<unsigned int>* list_monthDates = nullptr;
};

class CFreqMonthly : public BxUIComponent, public CListener, public CBroadcaster {
 public:
  explicit CFreqMonthly(const char* name);
  ~CFreqMonthly() override;
  const char* className() override { return "CFreqMonthly"; }
  virtual void create(Widget parent);
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  uint32_t GetMonths();
  void SetMonths(uint32_t months);
  TListBox<unsigned int>* List() const { return list_monthDays; }
  void FocusMonths();

 private:
  CNumberField* num_monthDays = nullptr;
  TListBox<unsigned int>* list_monthDays = nullptr;
};

#endif

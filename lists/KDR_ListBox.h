// KDR_ListBox: the toolkit-free interface of a list of rows. Each row has a
// text and a data pointer (neither interpreted nor owned here); the list has
// a selection, Freeze/Thaw that reselect the remembered row after a refill,
// and search by text. Everything is built on ten pure primitives:
// GetRowCount, SwapRows, DoGetRowString, DoGetRowData, DoSetRowString,
// DoSetRowData, DoIsRowSelected, DoSetRowSelected, InsertRow, RemoveRow.
//
// Rows are unsigned 16-bit and are not validated: callers pass rows below
// GetRowCount (the remembered row is clamped by Thaw and GetRememberedRow).
// Results: searches answer found / not found and leave the out row untouched
// on a miss; GetSelectedRows answers a new[] array (null when nothing is
// selected) that the caller releases with delete[], and throws the memory
// exception when it cannot be allocated. Nothing else reports an error.
#ifndef QV_LISTS_KDR_LISTBOX_H
#define QV_LISTS_KDR_LISTBOX_H

#include <cstdint>

#include "foundation/KDR_String.h"

class KDR_ListBox {
 public:
  explicit KDR_ListBox(bool multiple);
  virtual ~KDR_ListBox();
  KDR_ListBox(const KDR_ListBox&) = delete;
  KDR_ListBox& operator=(const KDR_ListBox&) = delete;

  virtual uint16_t GetRowCount() = 0;
  virtual bool FindString(const KDR_String& text, uint16_t& row);
  virtual bool FindStringPrefix(const KDR_String& text, uint16_t& row);
  virtual bool HasSelection();
  virtual void SetRowString(uint16_t row, const KDR_String& text);
  virtual void Freeze();
  virtual void Thaw();
  virtual uint16_t GetRememberedRow();
  virtual bool GetSelectedRow(uint16_t& row);
  virtual void SelectRow(uint16_t row);
  virtual void DeselectAll();
  virtual bool SelectString(const KDR_String& text, uint16_t& row);
  virtual bool SelectStringPrefix(const KDR_String& text, uint16_t& row);
  virtual uint16_t GetSelectedCount();
  virtual uint16_t* GetSelectedRows(uint16_t& count);
  virtual void SelectRange(bool select, uint16_t first, uint16_t last);
  virtual void SelectAll(bool select);
  virtual uint16_t DeleteRow(uint16_t row);
  virtual void DeleteAll();
  virtual void FreezeLayout() {}
  virtual void ThawLayout() {}
  virtual void Redraw() {}
  virtual bool IsLayoutActive() { return true; }
  virtual void SwapRows(uint16_t a, uint16_t b) = 0;
  virtual void GetRow(uint16_t row, KDR_String& text, void*& data);
  virtual void DoGetRowString(uint16_t row, KDR_String& text) = 0;
  virtual void DoGetRowData(uint16_t row, void*& data) = 0;
  virtual void SetRow(uint16_t row, const KDR_String& text, void* data);
  virtual void DoSetRowString(uint16_t row, const KDR_String& text) = 0;
  virtual void DoSetRowData(uint16_t row, void* data) = 0;
  virtual bool DoIsRowSelected(uint16_t row) = 0;
  virtual void DoSetRowSelected(bool select, uint16_t row) = 0;
  virtual void InsertRow(uint16_t row, const KDR_String& text, void* data) = 0;
  virtual uint16_t AddRow(const KDR_String& text, void* data);
  virtual uint16_t RemoveRow(uint16_t row) = 0;

  void GetRowString(uint16_t row, KDR_String& text) { DoGetRowString(row, text); }
  void GetRowData(uint16_t row, void*& data) { DoGetRowData(row, data); }
  void SetRowData(uint16_t row, void* data) { DoSetRowData(row, data); }
  bool IsRowSelected(uint16_t row) { return DoIsRowSelected(row); }
  void SetRowSelected(bool select, uint16_t row) { DoSetRowSelected(select, row); }

  bool IsMultiple() const { return m_multiple; }
  uint16_t GetFreezeDepth() const { return m_freezeDepth; }

 protected:
  bool m_multiple;
  uint16_t m_rememberedRow = 0;
  uint16_t m_freezeDepth = 0;
};

#endif

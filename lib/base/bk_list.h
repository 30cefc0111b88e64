// Keyed lists: the one container of the procedural code.
//
// A BK list is a singly linked list of elements, each an id of a fixed size
// and optional data of a fixed size, with a cursor for walking and compare
// functions for finding, ordering and comparing. Ids and data are passed
// through pointers to caller buffers of the list's id and data size; an
// output pointer may be null and that part is then not copied.
//
// Every call returns 0 on success or a code of module 0x150:
//   0x15001  duplicate id (flag 4 set)
//   0x15020  end of list / empty list / no cursor
//   0x15090  not found
//   0x15040  null handle given to BK_ListDestroy
//   0x15041  out of memory in BK_ListCreate
//   0x15042  id size 0 in BK_ListCreate (the handle is set to null)
//   0x15043  bad number text (BK_TextToU32, BK_ListCreateFromText)
//   0x15044  BK_ListSetFlag: flag other than 1, 4, 16, or value above 1
//   0x1500D, 0x15010, 0x15013, 0x15017, 0x1501C
//            refused on a sorted list: AddAfter, AddBefore, AddLast,
//            ChangeData, ChangeCurrent
//   0x1501C  ChangeCurrent: the cursor has not moved since DeleteCurrent
//   0x1507D  DeleteCurrent: the cursor has not moved since DeleteCurrent
//   0x15060  a list is null (Merge, Compare, Equal, Included, SameParams)
//   0x15061  lists differ in id size, data size or compare functions
//   0x150AD  sort refused (text ids or data; sorted list given a compare)
//   0x15002, 0x1500A, 0x15014, 0x15018-0x1501A, 0x1505B  out of memory
//   0x15003  AddTo on a null list;  0x1500B  AddLast on a null list
// and for a null list: GetFirst 0x15025, GetNext 0x15023, GetPrev 0x1502C,
// GetLast 0x1502D, Get 0x15027 (0x1502E with flag 16), GetInfo 0x15022,
// DeleteCurrent 0x1507C, DeleteAll 0x1507A, ChangeData 0x15015,
// Compare 0x1504A, CountMembers 0x15050, Included 0x15070, Merge 0x1506B,
// CopyFiltered 0x1506A, SetCompare 0x15046, SetFlag 0x15045,
// QuickSort 0x150A0.
//
// List operations do not log; their callers log the failing step.
#ifndef QV_LIB_BASE_BK_LIST_H
#define QV_LIB_BASE_BK_LIST_H

#include <cstdint>

// List flags.
constexpr uint32_t BK_LIST_SORTED = 1;        // AddTo inserts in order; positional adds refused
constexpr uint32_t BK_LIST_NODATA = 2;        // elements carry no data (set when data size is 0)
constexpr uint32_t BK_LIST_NODUPS = 4;        // adding a present id fails with 0x15001
constexpr uint32_t BK_LIST_PLAIN = 8;         // kept, tested by nothing
constexpr uint32_t BK_LIST_MOVETOFRONT = 16;  // BK_ListGet moves the found element to the front
constexpr uint32_t BK_LIST_TEXTID = 32;       // ids are NUL-terminated texts
constexpr uint32_t BK_LIST_TEXTDATA = 64;     // data are NUL-terminated texts
constexpr uint32_t BK_LIST_IGNOREDUPS = 128;  // adding a present id does nothing and succeeds

constexpr uint32_t BK_LIST_DUPLICATE = 0x15001;
constexpr uint32_t BK_LIST_EOL = 0x15020;
constexpr uint32_t BK_LIST_NOTFOUND = 0x15090;
constexpr uint32_t BK_BAD_NUMBER_TEXT = 0x15043;

// A compare function: negative, 0 or positive, over at most n bytes.
typedef int (*BK_CMPFUNC)(const void* a, const void* b, uint32_t n);

struct BK_ListHead;
typedef BK_ListHead* BK_LIST;

// Filter of BK_ListCopyFiltered: non-zero keeps the element.
typedef int (*BK_LISTFILTER)(BK_LIST source, const void* id, const void* data,
                             void* arg);

// Compare functions offered to callers.
int BK_CmpBytes(const void* a, const void* b, uint32_t n);  // unsigned bytes
int BK_CmpText(const void* a, const void* b, uint32_t n);   // bounded text
int BK_CmpI16(const void* a, const void* b, uint32_t n);    // n is ignored
int BK_CmpI32(const void* a, const void* b, uint32_t n);    // n is ignored

uint32_t BK_ListCreate(BK_LIST* out, uint32_t id_size, uint32_t data_size,
                       uint32_t flags, BK_CMPFUNC id_cmp, BK_CMPFUNC data_cmp);
uint32_t BK_ListDestroy(BK_LIST* list);

uint32_t BK_ListAddTo(BK_LIST list, const void* id, const void* data);
uint32_t BK_ListAddLast(BK_LIST list, const void* id, const void* data);
uint32_t BK_ListAddAfter(BK_LIST list, const void* ref_id, const void* ref_data,
                         const void* id, const void* data);
uint32_t BK_ListAddBefore(BK_LIST list, const void* ref_id,
                          const void* ref_data, const void* id,
                          const void* data);

uint32_t BK_ListChangeData(BK_LIST list, const void* id, const void* match,
                           const void* data);
uint32_t BK_ListChangeCurrent(BK_LIST list, const void* id, const void* data);

uint32_t BK_ListGet(BK_LIST list, const void* id, void* data_out);
uint32_t BK_ListGetFirst(BK_LIST list, void* id_out, void* data_out);
uint32_t BK_ListGetNext(BK_LIST list, void* id_out, void* data_out);
uint32_t BK_ListGetPrev(BK_LIST list, void* id_out, void* data_out);
uint32_t BK_ListGetLast(BK_LIST list, void* id_out, void* data_out);
// The element under the cursor, which stays where it is: BK_LIST_EOL when
// there is none, 0x15028 after BK_ListDeleteCurrent until the cursor moves
// (0x15029 for a null list).
uint32_t BK_ListGetCurrent(BK_LIST list, void* id_out, void* data_out);

uint32_t BK_ListDeleteFrom(BK_LIST list, const void* id, const void* data);
uint32_t BK_ListDeleteCurrent(BK_LIST list);
uint32_t BK_ListDeleteAll(BK_LIST list);

uint32_t BK_ListMerge(BK_LIST dest, BK_LIST source);
uint32_t BK_ListCopy(BK_LIST* out, BK_LIST source);
uint32_t BK_ListCopyFiltered(BK_LIST* out, BK_LIST source, BK_LISTFILTER filter,
                             void* arg);
uint32_t BK_ListCopyById(BK_LIST* out, BK_LIST source, const void* id);

uint32_t BK_ListCompare(BK_LIST a, BK_LIST b, int32_t* result);
uint32_t BK_ListEqual(BK_LIST a, BK_LIST b, uint32_t* result);
uint32_t BK_ListIncluded(BK_LIST a, BK_LIST b, uint32_t* result);
uint32_t BK_ListCountMembers(BK_LIST list, const void* id, const void* data,
                             uint32_t* count);

uint32_t BK_ListQuickSort(BK_LIST list, BK_CMPFUNC id_cmp, BK_CMPFUNC data_cmp);
uint32_t BK_ListSetCompare(BK_LIST list, BK_CMPFUNC id_cmp,
                           BK_CMPFUNC data_cmp);
uint32_t BK_ListSetFlag(BK_LIST list, uint32_t flag, uint32_t value);
// True when every given flag is set; false (with the code) for a null list.
bool BK_ListHasFlag(BK_LIST list, uint32_t flags, uint32_t* code);

// what: 0 count, 1 data size, 2 flags, 3 id size.
uint32_t BK_ListGetInfo(BK_LIST list, uint32_t* out, uint32_t what);
uint32_t BK_ListGetElemNum(BK_LIST list, uint32_t* out);
uint32_t BK_ListGetDataSize(BK_LIST list, uint32_t* out);
uint32_t BK_ListGetIdSize(BK_LIST list, uint32_t* out);
uint32_t BK_ListGetFlags(BK_LIST list, uint32_t* out);
// Size of one value: the list's size, or for a text list the text's length
// plus its NUL when that is smaller.
uint32_t BK_ListDataSizeOf(BK_LIST list, uint32_t* out, const void* data);
uint32_t BK_ListIdSizeOf(BK_LIST list, uint32_t* out, const void* id);
uint32_t BK_ListSameParams(BK_LIST a, BK_LIST b);

uint32_t BK_ListGetVersion(uint32_t* letter, uint32_t* major, uint32_t* minor,
                           char* comment, char* text);

// Kinds for BK_ListCreateFromText.
constexpr uint32_t BK_KIND_TEXT = 1;
constexpr uint32_t BK_KIND_NUMBER = 2;
// Cuts `text` in place (NULs over the separators).
uint32_t BK_ListCreateFromText(BK_LIST* out, uint32_t id_kind,
                               uint32_t id_size, uint32_t data_kind,
                               uint32_t data_size, uint32_t flags, char* text,
                               char elem_sep, char pair_sep);

#endif

// What the "Select File" dialog makes of a typed output path: a new file
// in a writable folder is accepted at once, an existing writable file
// only after the user agrees to replace it; a read-only file or folder and
// a path that names a folder or a missing folder are refused. The file
// accepted is written through a COutputFile.
#ifndef QV_PRINT_DIALOGS_KDR_PRINTFILECHECK_H
#define QV_PRINT_DIALOGS_KDR_PRINTFILECHECK_H

class CFile;
class KDR_String;

enum class KDR_PrintFileVerdict {
  kAccept,      // write it
  kAskReplace,  // message 4204 first
  kReadOnly,    // message 4205
  kBadPath,     // message 3588, the field emptied
};

// `path` as CFile makes it (trimmed, tilde expanded).
KDR_PrintFileVerdict KDR_CheckPrintFile(const char* path);
// The file object of the typed path that a print run writes: the file that
// stands there is replaced only by a whole printout (a failed or cancelled
// run leaves it as it was), and a FIFO nobody reads is refused at the open
// instead of holding the run. The caller deletes it.
CFile* KDR_NewPrintFile(const KDR_String& typed);

#endif

// The steps a child process of the program takes between fork and exec,
// shared by every launcher (the mail application, the printer command, the
// help viewer, the browser, an attachment's viewer). They use
// async-signal-safe calls only; whatever they need (the argument vector,
// the failure text) is made before the fork.
//
// The program ignores the signal of the file-size limit from its start, so
// that a write past the limit fails (EFBIG) and is reported where it was
// made instead of ending the program; a child gets the disposition back
// that the program was started with, as an ignored signal stays ignored
// across exec.
#ifndef QV_FOUNDATION_KDR_CHILDPROCESS_H
#define QV_FOUNDATION_KDR_CHILDPROCESS_H

#include <cstddef>

// At the program's start, before anything is written: the file-size
// signal ignored (unless the program was started with a handler of its
// own), the disposition it had kept for the children.
void KDR_IgnoreFileSizeSignal();
// In a child between fork and exec: the file-size signal as the program
// was started with it (the default, unless the program's own parent
// ignored it).
void KDR_RestoreChildSignals();
// Closes every descriptor above 2 (the X and server connections, pipes of
// other children).
void KDR_CloseInheritedDescriptors();
// Writes all bytes, repeating after interruptions; stops at an error.
void KDR_WriteAll(int fd, const void* data, size_t length);
// Runs argv[0] along PATH with the vector (the signals restored first); when that fails, writes the
// prepared failure text to standard error and ends the child with 127.
[[noreturn]] void KDR_ExecOrFail(char* const argv[], const char* failure, size_t length);

#endif

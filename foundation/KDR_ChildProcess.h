// The steps a child process of the program takes between fork and exec,
// shared by every launcher (the mail application, the printer command).
// They use async-signal-safe calls only; whatever they need (the argument
// vector, the failure text) is made before the fork.
#ifndef QV_FOUNDATION_KDR_CHILDPROCESS_H
#define QV_FOUNDATION_KDR_CHILDPROCESS_H

#include <cstddef>

// Closes every descriptor above 2 (the X and server connections, pipes of
// other children).
void KDR_CloseInheritedDescriptors();
// Writes all bytes, repeating after interruptions; stops at an error.
void KDR_WriteAll(int fd, const void* data, size_t length);
// Runs argv[0] along PATH with the vector; when that fails, writes the
// prepared failure text to standard error and ends the child with 127.
[[noreturn]] void KDR_ExecOrFail(char* const argv[], const char* failure, size_t length);

#endif

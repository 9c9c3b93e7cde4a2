#pragma once

// The framework includes jpeglib.h inside a namespace of its own and, built with MinGW, expects
// the library's `boolean` there. With the Windows headers already read, libjpeg's Windows
// configuration leaves `boolean` to theirs, at global scope: declare the same type (unsigned char,
// as both define it) in the including namespace, then the library's header.
typedef unsigned char boolean;
#include_next <jpeglib.h>

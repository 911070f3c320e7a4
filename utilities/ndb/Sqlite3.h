#pragma once
// The SQLite interface of SQLCipher, with its key functions. Only this layer's sources include it, so no
// other part of the program meets these declarations beside the system SQLite's.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

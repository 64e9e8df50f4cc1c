#pragma once
// The one reading of a typed user name, shared by the login, the user master
// and varnolab-initdb: a name is stored and looked up without the blanks
// typed around it; a name of blanks alone is no name.
#include <QString>

inline QString storedUserName(const QString &typed) { return typed.trimmed(); }

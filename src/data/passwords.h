#pragma once
// Argon2id password hashes (libsodium). Stored hashes replace the clear
// passwords of USM.PASS, RPT.DPASS and the super-administrator password.
#include <QString>

QString hashPassword(const QString &password);
// False for an empty stored hash or an empty password.
bool verifyPassword(const QString &storedHash, const QString &password);
// A random password of letters and digits.
QString generatePassword(int length = 12);

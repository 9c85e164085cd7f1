#pragma once

#include <QString>

// MD5 of the text's UTF-8 bytes up to the first zero byte, as 32 lowercase
// hexadecimal digits: the password form the server expects.
QString md5Hex(const QString &text);

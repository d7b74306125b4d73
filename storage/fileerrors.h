#pragma once

#include <QString>

class QFileDevice;

// Why a file could not be written or read, in Portuguese, for messages that
// go on "Não foi possível gravar o arquivo ...: <text>". The system's own
// texts are English ("No space left on device") or, in Qt's, "Unknown
// error"; these say the cause in the person's words, without a final period.
//
// From the system's error code (errno) of the call that failed.
QString fileErrorText(int errnoValue);
// From a QFile or QSaveFile that failed, when no error code was kept: Qt's
// text is taken back to the system's code it came from, else the kind of
// failure is named, with Qt's text beside it.
QString fileErrorText(const QFileDevice &file);

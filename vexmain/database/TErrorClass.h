#pragma once
// Base of the non-visual service objects: one way to report a failure, by the object's mode:
// 0 silent, 1 message box, 2 "error.log", 3 message box and then "error.log".
// Password items of connection texts in a message are masked (Password=***) everywhere.

#include <QString>

class TErrorClass {
public:
    TErrorClass() = default;
    ~TErrorClass() = default;

    void ReportError(const QString& message);
    void AppendErrorLog(const QString& text);

    int ReportMode = 0;
    QString ObjectName;
    QString LastMessage;
    bool ErrorFlag = false;
};

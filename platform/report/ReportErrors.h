#pragma once
// Where the report layer's faults go: the program installs a message box, a test a recorder.
// Without a sink a fault is printed on the error output.

#include <QString>

#include <functional>
#include <optional>

namespace vx::report {

using ErrorSink = std::function<void(const QString& message)>;
// Returns the sink installed before.
ErrorSink setErrorSink(ErrorSink sink);
void reportError(const QString& message);

// The class library's text for an integer that does not convert.
QString invalidIntegerMessage(const QString& text);
// An integer as the class library converts a text: blanks around it, an optional sign,
// decimal digits or '$' and hexadecimal digits, within 32 bits.
std::optional<int> textToInteger(const QString& text);

} // namespace vx::report

// The one file that is compiled with the source tree's path, so that the other files compile the
// same in every clone (and come from the compiler cache).
#include "common/TestSupport.h"

namespace vx::test {

QString sourceFolder()
{
    const QString source = qEnvironmentVariable("VEXLOR_SOURCE_DIR");
    return source.isEmpty() ? QStringLiteral(VEXLOR_SOURCE_ROOT) : source;
}

} // namespace vx::test

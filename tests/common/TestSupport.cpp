#include "common/TestSupport.h"

#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QWidget>

namespace vx::test {

void installDefaultAnswerer()
{
    vx::win::setAnswerer([](const vx::win::MessageBoxCall& call) { return vx::win::defaultAnswer(call.flags); });
}

QString testDataPath(const QString& relative)
{
    QString base = qEnvironmentVariable("VEXLOR_TEST_DATA");
    if (base.isEmpty())
        base = QStringLiteral(VEXLOR_SOURCE_TESTS "/data");
    return QDir(base).filePath(relative);
}

QString saveScreenshot(QWidget* widget, const QString& name)
{
    QString dir = qEnvironmentVariable("VEXLOR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath();
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

ScopedSettingsFolder::ScopedSettingsFolder() : m_saved(qgetenv("VEXLOR_REGISTRY_DIR"))
{
    qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(m_dir.path()));
}

ScopedSettingsFolder::~ScopedSettingsFolder() { qputenv("VEXLOR_REGISTRY_DIR", m_saved); }

ScopedProgramFolder::ScopedProgramFolder()
    : m_saved(qgetenv("VEXLOR_PROGRAM_DIR")), m_current(QDir::currentPath())
{
    QDir(m_dir.path()).mkdir(QStringLiteral("Data"));
    qputenv("VEXLOR_PROGRAM_DIR", QFile::encodeName(m_dir.path()));
}

ScopedProgramFolder::~ScopedProgramFolder()
{
    QDir::setCurrent(m_current);
    if (m_saved.isNull())
        qunsetenv("VEXLOR_PROGRAM_DIR");
    else
        qputenv("VEXLOR_PROGRAM_DIR", m_saved);
}

} // namespace vx::test

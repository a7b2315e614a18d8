#include "vexmain/shell/helptopics.h"

#include "vexmain/shell/programentry.h"

#include "platform/win/HelpWindow.h"

#include <QKeyEvent>

const vx::win::HelpTopicTable& HelpTopics()
{
    static const vx::win::HelpTopicTable topics = {
        {0, QStringLiteral("index.html")},
        {1, QStringLiteral("hlavni-okno.html")},
        {2, QStringLiteral("firmy.html#seznam-firem")},
        {3, QStringLiteral("firmy.html#nastaveni-firmy")},
        {4, QStringLiteral("adresar.html")},
        {5, QStringLiteral("jizdy.html")},
        {6, QStringLiteral("rozvoz.html")},
        {7, QStringLiteral("vymena-dat.html")},
        {8, QStringLiteral("zbozi.html#merne-jednotky")},
        {9, QStringLiteral("zbozi.html")},
        {13, QStringLiteral("firmy.html#nova-firma")},
    };
    return topics;
}

QString HelpTopicPage(int Context)
{
    return vx::win::helpTopicPage(HelpTopics(), Context, HelpTopics().front().second);
}

bool HandleHelpKey(QKeyEvent* Event, int Context)
{
    if (Event->key() != Qt::Key_F1 || Event->modifiers() != Qt::NoModifier)
        return false;
    ShowHelpTopic(Context);
    Event->accept();
    return true;
}

void ShowHelpTopic(int Context)
{
    if (vx::win::applicationHelpFile().isEmpty())
        vx::win::setApplicationHelpFile(ApplicationHelpFile());
    vx::win::showHelp(HelpTopicPage(Context));
}

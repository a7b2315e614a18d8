// The layout editor.
#include "layoutor/layoutorentry.h"

#include <QApplication>

// The application object is created first and outlives the main window.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return RunLayoutor();
}

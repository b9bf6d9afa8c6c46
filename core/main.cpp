/*
 * Creates the application object, then sets the paths, installs the message handler, builds Globa
 * and logs one start line.
 */
#include "core/globa.h"
#include "outputmessage.h"

#include <QApplication>
#include <QDebug>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Globa::initPaths();
    qInstallMessageHandler(zq::outputMessage);
    QTranslator translator;
    Globa globa;
    qInfo().noquote() << QStringLiteral("[%1][%2],program start").arg(app.applicationName(), app.applicationVersion());
    return 0;
}

// A valid Qt plug-in whose root object is not a monitor holder.

#include <QObject>
#include <QtPlugin>

class NotAMonitor : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vardello.test.NotAMonitor")
};

#include "nocastplugin.moc"

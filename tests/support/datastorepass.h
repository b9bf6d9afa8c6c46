#pragma once
// One pass of the data store, woken as its timer would wake it, waited for to its end. No Qt Widgets.

#include "events/datastorethread.h"

#include <QEventLoop>
#include <QTimer>

namespace vtest {

struct PassResult {
    bool finished = false; // false: no end within the time limit
    int written = 0;
    int skipped = 0;
};

inline PassResult runDataStorePass(dataStoreThread &store, int timeoutMs = 60000)
{
    PassResult result;
    QEventLoop loop;
    QObject::connect(&store, &dataStoreThread::passFinished, &loop, [&](int written, int skipped) {
        result = {true, written, skipped};
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    store.timeOut();
    loop.exec();
    return result;
}

} // namespace vtest

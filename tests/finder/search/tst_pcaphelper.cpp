// The finder's address texts in the capture library's C forms.

#include "finder/search/pcaphelper.h"
#include "testsupport.h"

#include <QtTest>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

class TestFinderPcapHelper : public QObject
{
    Q_OBJECT
private slots:
    void ipToStringBytesInMemoryOrder()
    {
        const quint32 stored = inet_addr("192.168.1.254"); // as the library stores it
        QCOMPARE(QString::fromLatin1(PcapHelper::ipToString(stored)), QStringLiteral("192.168.1.254"));
        QCOMPARE(QString::fromLatin1(PcapHelper::ipToString(0)), QStringLiteral("0.0.0.0"));
        QCOMPARE(QString::fromLatin1(PcapHelper::ipToString(0xFFFFFFFFu)), QStringLiteral("255.255.255.255"));
    }

    // Twelve results stay intact at once; the thirteenth call takes the buffer of the first.
    void twelveBuffersInTurn()
    {
        char *texts[13];
        for (int i = 0; i < 13; ++i)
            texts[i] = PcapHelper::ipToString(inet_addr(qPrintable(QStringLiteral("10.0.0.%1").arg(i + 1))));
        for (int i = 1; i < 12; ++i)
            QCOMPARE(QString::fromLatin1(texts[i]), QStringLiteral("10.0.0.%1").arg(i + 1));
        QCOMPARE(texts[12], texts[0]);
        QCOMPARE(QString::fromLatin1(texts[0]), QStringLiteral("10.0.0.13"));
        QSet<char *> distinct;
        for (int i = 0; i < 12; ++i)
            distinct.insert(texts[i]);
        QCOMPARE(distinct.size(), 12);
    }

    void ip6ToString()
    {
        sockaddr_in6 address;
        std::memset(&address, 0, sizeof address);
        address.sin6_family = AF_INET6;
        QCOMPARE(inet_pton(AF_INET6, "fe80::1a2b:3cff:fe4d:5e6f", &address.sin6_addr), 1);
        char text[64];
        QCOMPARE(PcapHelper::ip6ToString(reinterpret_cast<sockaddr *>(&address), text, sizeof text), text);
        QCOMPARE(QString::fromLatin1(text), QStringLiteral("fe80::1a2b:3cff:fe4d:5e6f"));

        // A buffer too small for the text, or no address at all: null.
        char tiny[4];
        QVERIFY(!PcapHelper::ip6ToString(reinterpret_cast<sockaddr *>(&address), tiny, sizeof tiny));
        QVERIFY(!PcapHelper::ip6ToString(nullptr, text, sizeof text));
        address.sin6_family = AF_PACKET;  // no address family getnameinfo knows
        QVERIFY(!PcapHelper::ip6ToString(reinterpret_cast<sockaddr *>(&address), text, sizeof text));
    }
};

VARDELLO_TEST_MAIN(TestFinderPcapHelper)
#include "tst_pcaphelper.moc"

// cardsim: stands in for one or more network cards on an Ethernet interface. It answers the device
// configuration frames as a card does: search requests with its identity and IP settings, set-IP
// requests addressed to it by taking the new settings, factory-reset requests by checking the
// credentials, and firmware update requests by fetching the firmware file over FTP (passive mode) from
// the address in the request with the account it carries. A card fetches from its own address when that
// address is configured in the simulator's namespace, as a real card does, else from whatever address
// the system picks; its IP traffic leaves from the interface's hardware address, so a test that needs it
// to be the card's MAC gives the interface that address.
//
// Every event is written as one line on standard output; "ready <interface>" comes first, once the
// interface is open. SIGTERM or SIGINT ends it; so does the end of the process that started it.

#include "configframe/configframe.h"
#include "configframe/rawlink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QThread>

#include <curl/curl.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The one thing a signal handler changes. Simulator::run() tests it once per turn of its loop, so
// a signal ends the loop normally and the destructors and the curl cleanup still run.
std::atomic<bool> stopRequested{false};
// Held for a whole line in say(), because the fetch threads print while the capture loop does.
std::mutex outputLock;

void onSignal(int)
{
    stopRequested = true;
}

// Writes the text and its newline under one lock, so lines from different threads do not mix. The
// flush matters when stdout is a pipe: it would otherwise be buffered in blocks, and a test
// waiting for "ready" would not see it in time.
void say(const QString &line)
{
    std::lock_guard<std::mutex> lock(outputLock);
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// State of one simulated card. Set-IP and factory-reset requests change info while the program
// runs; user and password keep their starting values and are what a factory reset is checked
// against.
struct Card {
    ConfigFrame::CardInfo info;  // adapterMac is filled per reply
    QByteArray user, password;
};

// Settings from the command line, fixed once the simulator runs. For the delay, interval, repeat
// and rate fields 0 means off. Each fetch thread gets its own copy.
struct Options {
    QByteArray interface;
    int replyLength = ConfigFrame::SearchReplySize;
    int replyDelayMs = 0;
    int replyIntervalUs = 0;
    int repeatEveryMs = 0;
    QList<QByteArray> extraFrames;
    QByteArray factoryIp, factoryNetmask, factoryGateway;
    QString family;
    QString firmwareDir;
    bool fetch = true;
    qint64 fetchRate = 0; // bytes per second, 0: as fast as it comes
};

// Counts up in the last three bytes and leaves the first three alone: 00:1A:2B:00:00:FF plus 1
// gives 00:1A:2B:00:01:00. Past FF:FF:FF the count wraps to 00:00:00 without carrying into the
// first half. The argument must hold six bytes.
QByteArray addToMac(QByteArray mac, quint32 n)
{
    quint32 low = quint32(quint8(mac[3])) << 16 | quint32(quint8(mac[4])) << 8 | quint8(mac[5]);
    low += n;
    mac[3] = char(low >> 16);
    mac[4] = char(low >> 8);
    mac[5] = char(low);
    return mac;
}

QByteArray addToIp(const QByteArray &ip, quint32 n)
{
    quint32 v = quint32(quint8(ip[0])) << 24 | quint32(quint8(ip[1])) << 16 | quint32(quint8(ip[2])) << 8
                | quint8(ip[3]);
    v += n;
    QByteArray out(4, 0);
    out[0] = char(v >> 24);
    out[1] = char(v >> 16);
    out[2] = char(v >> 8);
    out[3] = char(v);
    return out;
}

// Write callback for libcurl, which calls it once per received piece. It must return the number of
// bytes it was given; a different number makes libcurl abort the transfer with a write error.
size_t collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, int(size * count));
    return size * count;
}

// A slow card also fetches through a small receive window, so that what it has acknowledged follows what
// it has taken in.
int smallReceiveWindow(void *, curl_socket_t fd, curlsocktype)
{
    // libcurl calls this between creating a socket and connecting it, early enough for the size to
    // shape the window offered to the server. It applies to the control and the data connection
    // alike. If the system refuses the size, the fetch goes on with the default buffer.
    const int size = 32 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    return CURL_SOCKOPT_OK;
}

// Tells whether one of this network namespace's interfaces holds the address. fetchFirmware() asks
// before binding to the card's address, since binding to one the system does not hold would make
// the transfer fail.
bool isLocalAddress(const QByteArray &ip)
{
    // The length is tested first, so a wrong-sized address returns before the list is allocated
    // and nothing needs freeing; it also guarantees the four bytes that memcmp() reads.
    ifaddrs *list = nullptr;
    if (ip.size() != 4 || ::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    // An interface entry may carry no address at all, hence the null test. Both sides are in
    // network byte order, so the raw bytes compare directly.
    for (ifaddrs *a = list; a && !found; a = a->ifa_next) {
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET)
            found = std::memcmp(&reinterpret_cast<sockaddr_in *>(a->ifa_addr)->sin_addr, ip.constData(), 4) == 0;
    }
    ::freeifaddrs(list);
    return found;
}

// Fetches the firmware file as the card does after a firmware update request.
void fetchFirmware(const ConfigFrame::FirmwareUpdateRequestInfo request, const QByteArray cardIp,
                   const Options &options)
{
    // Runs on a thread of its own. The request, the address and the options are copies made when
    // the thread started, so a set-IP or factory reset during the transfer does not change the
    // address it leaves from.
    const QString server = ConfigFrame::ipToText(request.serverIp);
    // Common start of the result line, whichever way the fetch ends: "recorded", "failed" with a
    // reason, or "fetched" with size and hash. The account is shown, the password is not.
    const QString head = QStringLiteral("firmware-update %1 server %2 account %3 file %4")
                             .arg(ConfigFrame::macToText(request.cardMac), server,
                                  QString::fromLatin1(request.account), options.family);
    if (!options.fetch) {
        say(head + QStringLiteral(" recorded"));
        return;
    }
    // Each fetch has its own handle, because a libcurl easy handle must not be used by two threads
    // at once.
    CURL *curl = curl_easy_init();
    if (!curl) {
        say(head + QStringLiteral(" failed no transfer handle"));
        return;
    }
    // The whole file is gathered in memory and saved after the transfer has succeeded, so a broken
    // transfer leaves no partial file in the firmware folder.
    QByteArray file;
    const QByteArray url = QStringLiteral("ftp://%1/%2").arg(server, options.family).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.account.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.constData());
    // The finder's server speaks plain passive mode only.
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    // Covers the whole transfer, connecting included, and so also limits what a slow fetch can
    // bring in: at a rate of 10000 bytes a second, about 1.2 MB arrive before the time is up. It
    // also bounds how long the Simulator's destructor waits for a fetch.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    // Keeps libcurl from using signals for its timeouts, which does not work in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
    // The "host!" prefix makes libcurl take the rest as an address to bind to, not as the name of
    // an interface.
    const QByteArray from = "host!" + ConfigFrame::ipToText(cardIp).toLatin1();
    if (isLocalAddress(cardIp))
        curl_easy_setopt(curl, CURLOPT_INTERFACE, from.constData());
    if (options.fetchRate > 0) {
        curl_easy_setopt(curl, CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t(options.fetchRate));
        curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, smallReceiveWindow);
    }
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        say(head + QStringLiteral(" failed %1").arg(QString::fromUtf8(curl_easy_strerror(rc))));
        return;
    }
    // The card's MAC in the name keeps the copies of several cards apart. A second fetch of the
    // same family by the same card overwrites the first.
    if (!options.firmwareDir.isEmpty()) {
        QFile out(options.firmwareDir + QLatin1Char('/') + ConfigFrame::macToText(request.cardMac) + QLatin1Char('-')
                  + options.family);
        if (out.open(QIODevice::WriteOnly))
            out.write(file);
    }
    say(head + QStringLiteral(" fetched %1 sha256 %2")
                   .arg(file.size())
                   .arg(QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex())));
}

// Plays all the cards on one raw channel. The thread in run() reads frames, changes the cards and
// sends replies, so the cards and the channel need no lock. Fetch threads work on copies and share
// just the standard output with it.
class Simulator
{
public:
    Simulator(std::vector<Card> cards, Options options) : m_cards(std::move(cards)), m_options(std::move(options)) {}

    // Waits for fetches still running: destroying a std::thread that has not been joined ends the
    // program. After a stop signal the process can therefore stay until the last transfer has
    // finished or timed out.
    ~Simulator()
    {
        for (std::thread &t : m_fetches)
            t.join();
    }

    // Returns 0 after a stop signal and 1 when the channel cannot be opened or filtered, or when
    // the capture ends by itself.
    int run()
    {
        rawlink::OpenOptions open;
        open.readTimeoutMs = 100;
        open.promiscuous = true;  // the cards' addresses are not the interface's own
        open.incomingOnly = true;
        QString error;
        // The filter is set only if the open succeeded, and error holds the reason of whichever
        // step failed. 0x0806 is the EtherType of ARP; frames of other types do not reach
        // handle().
        if (!m_channel.open(m_options.interface, open, &error) || !m_channel.setFilter("ether proto 0x0806", 0, &error)) {
            say(QStringLiteral("error %1").arg(error));
            return 1;
        }
        // Printed after the filter is in place, so a test that waits for this line can send its
        // first request at once.
        say(QStringLiteral("ready %1").arg(QString::fromLocal8Bit(m_options.interface)));
        // Address of the latest searcher. It is empty until a first search arrives, which keeps
        // the repeat below from sending replies to nobody.
        QByteArray lastSearcher;
        qint64 nextRepeat = 0;
        QElapsedTimer clock;
        clock.start();
        while (!stopRequested) {
            QByteArray frame;
            // Waits at most 100 ms for a frame, so a stop signal or a due repeat is noticed soon
            // even on a quiet network.
            const int r = m_channel.next(&frame, 100);
            if (r < 0) {
                say(QStringLiteral("error capture ended"));
                return 1;
            }
            // A search restarts the repeat period, counted from the end of its answer. With a
            // period of 500 ms, a search answered at 1200 ms is repeated at about 1700 ms, give or
            // take the wait for a frame. Other requests leave the schedule alone.
            if (r == 1 && handle(frame, &lastSearcher))
                nextRepeat = clock.elapsed() + m_options.repeatEveryMs;
            if (m_options.repeatEveryMs > 0 && !lastSearcher.isEmpty() && clock.elapsed() >= nextRepeat) {
                answerSearch(lastSearcher, false);
                nextRepeat = clock.elapsed() + m_options.repeatEveryMs;
            }
        }
        return 0;
    }

private:
    // True when the frame was a search request.
    bool handle(const QByteArray &frame, QByteArray *lastSearcher)
    {
        // The parsers are tried in turn and the first that accepts the frame decides. A search
        // concerns every card; the other requests name one by its MAC and are dropped without a
        // reply or a line when no simulated card has it.
        QByteArray searcher;
        if (ConfigFrame::parseSearchRequest(frame, &searcher)) {
            // The delay holds up the whole loop: frames that arrive meanwhile are handled after
            // this answer.
            if (m_options.replyDelayMs > 0)
                QThread::msleep(ulong(m_options.replyDelayMs));
            answerSearch(searcher, true);
            *lastSearcher = searcher;
            return true;
        }
        ConfigFrame::SetIpRequestInfo setIp;
        if (ConfigFrame::parseSetIpRequest(frame, &setIp)) {
            if (Card *card = find(setIp.cardMac))
                applySetIp(card, setIp);
            return false;
        }
        ConfigFrame::FactoryResetRequestInfo reset;
        if (ConfigFrame::parseFactoryResetRequest(frame, &reset)) {
            if (Card *card = find(reset.cardMac))
                factoryReset(card, reset);
            return false;
        }
        ConfigFrame::FirmwareUpdateRequestInfo update;
        if (ConfigFrame::parseFirmwareUpdateRequest(frame, &update)) {
            if (Card *card = find(update.cardMac)) {
                // Printed before the thread starts, so it comes ahead of the "firmware-update"
                // line of the same fetch.
                say(QStringLiteral("firmware-request %1 server %2")
                        .arg(ConfigFrame::macToText(update.cardMac), ConfigFrame::ipToText(update.serverIp)));
                // A thread of its own lets the cards go on answering frames while the file is
                // transferred. It stays in the list until the destructor joins it.
                m_fetches.emplace_back(fetchFirmware, update, card->info.ip, m_options);
            }
        }
        return false;
    }

    // The pointer leads into m_cards and stays valid because no card is added or removed after
    // construction.
    Card *find(const QByteArray &mac)
    {
        for (Card &card : m_cards) {
            if (card.info.cardMac == mac)
                return &card;
        }
        return nullptr;
    }

    // Sends one reply per card, in card order, then the extra frames. The tell flag is off for
    // timed repeats, so the output has one line per search received.
    void answerSearch(const QByteArray &searcher, bool tell)
    {
        int sent = 0;
        for (Card &card : m_cards) {
            // The reply carries the searcher's address, so it is filled in anew for each search.
            card.info.adapterMac = searcher;
            QByteArray reply = ConfigFrame::searchReply(card.info);
            // Shortens a reply but never pads it: a negative length, or one not below the reply's
            // size, sends it whole.
            if (m_options.replyLength >= 0 && m_options.replyLength < reply.size())
                reply.truncate(m_options.replyLength);
            // Counts the replies the channel accepted. Extra frames are left out of the "answered"
            // number.
            if (m_channel.send(reply))
                ++sent;
            if (m_options.replyIntervalUs > 0)
                QThread::usleep(ulong(m_options.replyIntervalUs));
        }
        for (const QByteArray &extra : m_options.extraFrames)
            m_channel.send(extra);
        if (tell)
            say(QStringLiteral("search from %1 answered %2").arg(ConfigFrame::macToText(searcher)).arg(sent));
    }

    void applySetIp(Card *card, const ConfigFrame::SetIpRequestInfo &request)
    {
        const QString mac = ConfigFrame::macToText(card->info.cardMac);
        // The method byte decides before anything changes. An unknown one leaves the card as it
        // was and gets no reply frame, just a "refused" line.
        if (request.methodByte == ConfigFrame::MethodByteStatic) {
            card->info.ip = request.ip;
            card->info.netmask = request.netmask;
            card->info.gateway = request.gateway;
        } else if (request.methodByte != ConfigFrame::MethodByteDhcp) {
            say(QStringLiteral("set-ip %1 refused method %2").arg(mac).arg(request.methodByte));
            return;
        }
        // With DHCP the card keeps answering with the address it holds until a lease changes it.
        card->info.ipMethod = request.methodByte;
        // The reply goes out before the line is printed, so a test that has read the line knows
        // the card has already answered.
        m_channel.send(ConfigFrame::setIpReply(request.sourceMac, card->info.cardMac));
        // These are the values from the request. With DHCP they can differ from the address the
        // card goes on reporting in search replies.
        say(QStringLiteral("set-ip %1 method %2 ip %3 netmask %4 gateway %5")
                .arg(mac, ConfigFrame::ipMethodText(request.methodByte), ConfigFrame::ipToText(request.ip),
                     ConfigFrame::ipToText(request.netmask), ConfigFrame::ipToText(request.gateway)));
    }

    void factoryReset(Card *card, const ConfigFrame::FactoryResetRequestInfo &request)
    {
        // User and password are compared byte for byte, case included. The request is answered
        // either way, with the outcome in the reply.
        const bool accepted = request.user == card->user && request.password == card->password;
        if (accepted) {
            // Addresses return to the factory settings and the three descriptive texts are
            // emptied; model, software, serial, user and password stay. The factory address is the
            // same for all cards and is not counted up, so two cards that are reset then report
            // the same one.
            card->info.ipMethod = ConfigFrame::MethodByteStatic;
            card->info.ip = m_options.factoryIp;
            card->info.netmask = m_options.factoryNetmask;
            card->info.gateway = m_options.factoryGateway;
            card->info.system.clear();
            card->info.contact.clear();
            card->info.location.clear();
        }
        m_channel.send(ConfigFrame::factoryResetReply(request.sourceMac, card->info.cardMac, accepted));
        say(QStringLiteral("factory-reset %1 %2")
                .arg(ConfigFrame::macToText(card->info.cardMac),
                     accepted ? QStringLiteral("accepted") : QStringLiteral("refused")));
    }

    std::vector<Card> m_cards;
    Options m_options;
    rawlink::Channel m_channel;
    std::vector<std::thread> m_fetches;
};

// Reads an option as a MAC or an IPv4 address. An unreadable value ends the program with code 2,
// so the callers can index the bytes without checking. It is called before the simulator and its
// threads exist, so the exit interrupts no work.
QByteArray addressOption(const QCommandLineParser &parser, const QString &name, bool mac)
{
    const QString text = parser.value(name);
    const QByteArray value = mac ? ConfigFrame::macFromText(text) : ConfigFrame::ipFromText(text);
    if (value.isEmpty()) {
        std::fprintf(stderr, "cardsim: bad --%s: %s\n", qPrintable(name), qPrintable(text));
        std::exit(2);
    }
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    // A simulator outlives no test that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // From here on both signals just set the flag, in place of ending the process at once.
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Network card simulator for the device configuration frames.\n"
                       "The cards' IP traffic (the firmware fetch) leaves from the interface's own hardware address, "
                       "not from --mac: a lab that needs the card's MAC there gives the interface that address "
                       "(ip link set <interface> address <mac>)."));
    parser.addHelpOption();
    const QList<QCommandLineOption> options = {
        {QStringLiteral("interface"), QStringLiteral("Ethernet interface to answer on."), QStringLiteral("name")},
        {QStringLiteral("mac"),
         QStringLiteral("Card MAC in the frames (further cards count up); IP traffic keeps the interface's own."),
         QStringLiteral("mac"), QStringLiteral("00:1A:2B:00:00:01")},
        {QStringLiteral("count"), QStringLiteral("Number of cards."), QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("ip"), QStringLiteral("IPv4 address (further cards count up)."), QStringLiteral("ip"),
         QStringLiteral("192.168.1.100")},
        {QStringLiteral("netmask"), QStringLiteral("Subnet mask."), QStringLiteral("ip"),
         QStringLiteral("255.255.255.0")},
        {QStringLiteral("gateway"), QStringLiteral("Default gateway."), QStringLiteral("ip"),
         QStringLiteral("192.168.1.1")},
        {QStringLiteral("method"), QStringLiteral("static, dhcp, or the method byte in hex."), QStringLiteral("m"),
         QStringLiteral("static")},
        {QStringLiteral("model"), QStringLiteral("Hardware version text."), QStringLiteral("text"),
         QStringLiteral("ZQ50-NMC")},
        {QStringLiteral("software"), QStringLiteral("Firmware version text."), QStringLiteral("text"),
         QStringLiteral("V1.0.0")},
        {QStringLiteral("serial"), QStringLiteral("Serial number (further cards get a suffix)."),
         QStringLiteral("text"), QStringLiteral("SN0000001")},
        {QStringLiteral("system"), QStringLiteral("System name."), QStringLiteral("text"), QString()},
        {QStringLiteral("contact"), QStringLiteral("Administrator contact."), QStringLiteral("text"), QString()},
        {QStringLiteral("location"), QStringLiteral("Location."), QStringLiteral("text"), QString()},
        {QStringLiteral("user"), QStringLiteral("User name for a factory reset."), QStringLiteral("text"),
         QStringLiteral("admin")},
        {QStringLiteral("password"), QStringLiteral("Password for a factory reset."), QStringLiteral("text"),
         QStringLiteral("admin")},
        {QStringLiteral("factory-ip"), QStringLiteral("Address after a factory reset."), QStringLiteral("ip"),
         QStringLiteral("192.168.1.100")},
        {QStringLiteral("factory-netmask"), QStringLiteral("Mask after a factory reset."), QStringLiteral("ip"),
         QStringLiteral("255.255.255.0")},
        {QStringLiteral("factory-gateway"), QStringLiteral("Gateway after a factory reset."), QStringLiteral("ip"),
         QStringLiteral("192.168.1.1")},
        {QStringLiteral("family"), QStringLiteral("Firmware file the card fetches."), QStringLiteral("name"),
         QStringLiteral("tamrix-A")},
        {QStringLiteral("firmware-dir"), QStringLiteral("Folder to keep fetched firmware in."), QStringLiteral("dir")},
        {QStringLiteral("no-fetch"), QStringLiteral("Only record firmware update requests.")},
        {QStringLiteral("fetch-rate"),
         QStringLiteral("Fetch the firmware at most this many bytes a second, through a small receive window."),
         QStringLiteral("bytes"), QStringLiteral("0")},
        {QStringLiteral("reply-length"), QStringLiteral("Cut search replies to this many bytes."), QStringLiteral("n"),
         QString::number(ConfigFrame::SearchReplySize)},
        {QStringLiteral("reply-delay-ms"), QStringLiteral("Wait before answering a search."), QStringLiteral("ms"),
         QStringLiteral("0")},
        {QStringLiteral("reply-interval-us"), QStringLiteral("Pause between the cards' replies."), QStringLiteral("us"),
         QStringLiteral("0")},
        {QStringLiteral("repeat-every-ms"), QStringLiteral("Keep repeating the last search reply."),
         QStringLiteral("ms"), QStringLiteral("0")},
        {QStringLiteral("extra-frame"), QStringLiteral("Raw frame (hex) sent after each search reply; repeatable."),
         QStringLiteral("hex")},
    };
    parser.addOptions(options);
    // Deals with --help and unknown options itself, by printing a text and ending the program.
    parser.process(app);
    if (!parser.isSet(QStringLiteral("interface"))) {
        std::fprintf(stderr, "cardsim: --interface is required\n");
        return 2;
    }

    Options opt;
    opt.interface = parser.value(QStringLiteral("interface")).toLocal8Bit();
    // Text that is not a number reads as 0, which switches off the delay, the interval and the
    // repeat.
    opt.replyLength = parser.value(QStringLiteral("reply-length")).toInt();
    opt.replyDelayMs = parser.value(QStringLiteral("reply-delay-ms")).toInt();
    opt.replyIntervalUs = parser.value(QStringLiteral("reply-interval-us")).toInt();
    opt.repeatEveryMs = parser.value(QStringLiteral("repeat-every-ms")).toInt();
    // The option may be given several times, and the frames are sent in that order. fromHex()
    // skips characters that are not hex digits, so the bytes may be separated by colons or spaces.
    for (const QString &hex : parser.values(QStringLiteral("extra-frame")))
        opt.extraFrames << QByteArray::fromHex(hex.toLatin1());
    opt.factoryIp = addressOption(parser, QStringLiteral("factory-ip"), false);
    opt.factoryNetmask = addressOption(parser, QStringLiteral("factory-netmask"), false);
    opt.factoryGateway = addressOption(parser, QStringLiteral("factory-gateway"), false);
    opt.family = parser.value(QStringLiteral("family"));
    opt.firmwareDir = parser.value(QStringLiteral("firmware-dir"));
    opt.fetch = !parser.isSet(QStringLiteral("no-fetch"));
    opt.fetchRate = parser.value(QStringLiteral("fetch-rate")).toLongLong();

    // Other text than "static" and "dhcp" is read as hex and cut to one byte: "7f" gives 127,
    // "1ff" gives 255, and text that is not hex gives 0. The byte goes into the search replies
    // unchecked, so a test can show a method the program does not know.
    quint8 methodByte = ConfigFrame::MethodByteStatic;
    const QString method = parser.value(QStringLiteral("method"));
    if (method == QLatin1String("dhcp"))
        methodByte = ConfigFrame::MethodByteDhcp;
    else if (method != QLatin1String("static"))
        methodByte = quint8(method.toUInt(nullptr, 16));

    const QByteArray firstMac = addressOption(parser, QStringLiteral("mac"), true);
    const QByteArray firstIp = addressOption(parser, QStringLiteral("ip"), false);
    // Zero, a negative number or unreadable text still gives one card.
    const int count = qMax(1, parser.value(QStringLiteral("count")).toInt());
    std::vector<Card> cards;
    for (int i = 0; i < count; ++i) {
        Card card;
        card.info.cardMac = addToMac(firstMac, quint32(i));
        card.info.model = parser.value(QStringLiteral("model"));
        card.info.software = parser.value(QStringLiteral("software"));
        card.info.serial = parser.value(QStringLiteral("serial"));
        if (i > 0)
            card.info.serial += QStringLiteral("-%1").arg(i);
        card.info.ipMethod = methodByte;
        card.info.ip = addToIp(firstIp, quint32(i));
        card.info.netmask = addressOption(parser, QStringLiteral("netmask"), false);
        card.info.gateway = addressOption(parser, QStringLiteral("gateway"), false);
        card.info.system = parser.value(QStringLiteral("system"));
        card.info.contact = parser.value(QStringLiteral("contact"));
        card.info.location = parser.value(QStringLiteral("location"));
        card.user = parser.value(QStringLiteral("user")).toLocal8Bit();
        card.password = parser.value(QStringLiteral("password")).toLocal8Bit();
        cards.push_back(card);
    }

    // Must run before a fetch thread exists, because libcurl's global setup is not guaranteed to
    // be thread-safe in every build.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int rc = 0;
    {
        // The inner block ends the simulator, and with it the fetch threads, before
        // curl_global_cleanup(), which must not run while a transfer is still using libcurl.
        Simulator simulator(std::move(cards), opt);
        rc = simulator.run();
    }
    curl_global_cleanup();
    return rc;
}

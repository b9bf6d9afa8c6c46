// Both programs' translation files as committed: every message translated and finished, each translation
// keeping the placeholders, accelerators, line breaks and outer blanks of its source text, every text of
// the program's source folders present (none missing, none left over), full-width colons with no blank after
// them and Taiwan's terms in the Chinese texts, and the workbook's names the same in every language.

#include "core/state/devicetable.h"
#include "core/state/inputlimit.h"
#include "core/state/reason.h"
#include "notify/smslogrows.h"
#include "testsupport.h"
#include "translationfiles.h"
#include "xlsx/xlsxdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>
#include <functional>

namespace {

using tsfiles::Message;
using tsfiles::readMessages;
using tsfiles::translationsDir;

// Chinese punctuation that carries its own space: the full-width colon, full stop, comma, semicolon,
// question and exclamation marks.
const QString kFullWidthMarks = QStringLiteral("\uFF1A\u3002\uFF0C\uFF1B\uFF1F\uFF01");

// Each program's files with the folders whose texts they hold, the shared libraries a program shows
// texts of among them.
void addFileRows(bool finder = true)
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folders");
    for (const char *file : {"lang_cn.ts", "lang_cn_tw.ts"})
        QTest::newRow(file) << translationsDir() + QLatin1String(file) << QStringLiteral(VARDELLO_TEXT_FOLDERS);
    if (!finder)
        return;
    const QString finderDir = QStringLiteral(VARDELLO_SOURCE_DIR "/resources/quillby/translations/");
    for (const char *file : {"zh_cn.ts", "zh_tw.ts"})
        QTest::addRow("quillby %s", file) << finderDir + QLatin1String(file) << QStringLiteral(QUILLBY_TEXT_FOLDERS);
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Every match of the pattern's last group (the whole match when it has none), sorted; upper case for
// accelerators, which match either case.
QStringList matches(const QRegularExpression &pattern, const QString &text)
{
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found << match.captured(pattern.captureCount()).toUpper();
    }
    return sorted(found);
}

// What a translation must keep of its source text; empty when it keeps everything.
QString markupChange(const QString &source, const QString &translation)
{
    // %1 to %99, their localised forms %L1, and the plural count %n / %Ln.
    static const QRegularExpression placeholder(QStringLiteral("%L?(?:[1-9][0-9]?|n)"));
    // A mnemonic: "&" before a character other than a blank or a second "&".
    static const QRegularExpression accelerator(QStringLiteral("&([^&\\s])"));
    static const QRegularExpression leading(QStringLiteral("\\A\\s*"));
    static const QRegularExpression trailing(QStringLiteral("\\s*\\z"));
    QStringList changes;
    if (matches(placeholder, source) != matches(placeholder, translation))
        changes << QStringLiteral("placeholders %1 became %2")
                       .arg(matches(placeholder, source).join(QLatin1Char(',')),
                            matches(placeholder, translation).join(QLatin1Char(',')));
    if (matches(accelerator, source) != matches(accelerator, translation))
        changes << QStringLiteral("accelerators differ");
    if (source.count(QLatin1Char('\n')) != translation.count(QLatin1Char('\n')))
        changes << QStringLiteral("line breaks differ");
    if (leading.match(source).captured() != leading.match(translation).captured())
        changes << QStringLiteral("leading blanks differ");
    // A translation that ends in full-width punctuation drops the source's trailing blanks (that mark
    // carries its own space); its line breaks stay.
    QString keptTrailing = trailing.match(source).captured();
    const QString bare = translation.left(translation.size() - trailing.match(translation).capturedLength());
    if (!bare.isEmpty() && kFullWidthMarks.contains(bare.back()))
        keptTrailing.remove(QRegularExpression(QStringLiteral("[^\\n]")));
    if (keptTrailing != trailing.match(translation).captured())
        changes << QStringLiteral("trailing blanks differ");
    return changes.join(QStringLiteral(", "));
}

QString describe(const Message &m)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(m.context, QString(m.source).replace(QLatin1Char('\n'), QLatin1String("\\n")));
}

QString report(const QStringList &faults)
{
    const int shown = 40;
    QStringList lines = faults.mid(0, shown);
    if (faults.size() > shown)
        lines << QStringLiteral("... and %1 more").arg(faults.size() - shown);
    return QStringLiteral("%1 message(s):\n  ").arg(faults.size()) + lines.join(QStringLiteral("\n  "));
}

// Every translation of the file through the check, which names what is wrong with it: the test fails
// listing them, each with its message.
void checkTranslations(const QString &file,
                       const std::function<QStringList(const Message &, const QString &translation)> &check)
{
    QString error;
    const QList<Message> messages = readMessages(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!messages.isEmpty());
    QStringList faults;
    for (const Message &m : messages)
        for (const QString &translation : m.translations)
            for (const QString &fault : check(m, translation))
                faults << describe(m) + QStringLiteral(" -> \"") + translation + QStringLiteral("\": ") + fault;
    QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Every message has a translation of its own, marked finished (neither unfinished, obsolete nor
    // vanished): one left out shows English beside the translated texts.
    void finished_data() { addFileRows(); }
    void finished()
    {
        QFETCH(QString, file);
        QString error;
        const QList<Message> messages = readMessages(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!messages.isEmpty());
        QStringList faults;
        for (const Message &m : messages) {
            const bool empty = m.translations.isEmpty()
                || std::any_of(m.translations.begin(), m.translations.end(),
                               [](const QString &t) { return t.isEmpty(); });
            if (!m.type.isEmpty() || empty)
                faults << describe(m) + QStringLiteral(": ") + (m.type.isEmpty() ? QStringLiteral("empty") : m.type);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
    }

    // A translation carries the same placeholders as its source (a dropped %2 leaves a value out of the
    // text, an added one shows "%2" on screen), the same accelerators, line breaks and outer blanks
    // (texts are joined with others and laid out by them).
    void sameMarkup_data() { addFileRows(); }
    void sameMarkup()
    {
        QFETCH(QString, file);
        checkTranslations(file, [](const Message &m, const QString &translation) {
            const QString change = translation.isEmpty() ? QString() : markupChange(m.source, translation);
            return change.isEmpty() ? QStringList() : QStringList{change};
        });
    }

    // The check itself: each kind of change is seen, and what must be kept may be kept in any order.
    void markupRules_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<bool>("kept");
        QTest::newRow("kept") << "Added Devices: %1 successful, %2 existed"
                              << "添加设备：已存在 %2 台，成功 %1 台" << true;
        QTest::newRow("dropped") << "Page %1 of %2"
                                 << "第 %1 页" << false;
        QTest::newRow("added") << "Import finished!"
                               << "导入完成 %1！" << false;
        QTest::newRow("renumbered") << "Confirm to delete %1?"
                                    << "确定删除 %2？" << false;
        QTest::newRow("two digits") << "%10 and %1"
                                    << "%1 和 %10" << true;
        QTest::newRow("localised form") << "Total %L1"
                                        << "共 %1" << false;
        QTest::newRow("plural count") << "%n device(s)"
                                      << "设备" << false;
        QTest::newRow("percent sign") << "Load(%)"
                                      << "负载(%)" << true;
        QTest::newRow("accelerator kept") << "System(&S)"
                                          << "系统(&S)" << true;
        QTest::newRow("accelerator dropped") << "System(&S)"
                                             << "系统" << false;
        QTest::newRow("line break dropped") << "%1 already exists.\nReplace?"
                                            << "%1 已存在。要替换吗？" << false;
        QTest::newRow("leading blank dropped") << " Confirm"
                                               << "确认" << false;
        QTest::newRow("trailing blank dropped") << "Area: %1 "
                                                << "区域：%1" << false;
        QTest::newRow("trailing blank added") << "Account"
                                              << "账号 " << false;
        QTest::newRow("trailing blank dropped after a full-width colon") << "Version: "
                                                                         << "版本：" << true;
        QTest::newRow("trailing blank kept after a full-width colon") << "Client connect at "
                                                                      << "客户端已连接： " << false;
        QTest::newRow("line break kept after a full-width full stop") << "Lost.\n"
                                                                      << "丢失。\n"
                                                                      << true;
        QTest::newRow("line break dropped after a full-width full stop") << "Lost.\n"
                                                                         << "丢失。" << false;
    }
    void markupRules()
    {
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QFETCH(bool, kept);
        QCOMPARE(markupChange(source, translation).isEmpty(), kept);
    }

    // Chinese text takes the full-width colon: a label or lead-in ending in ":" keeps its colon as "："
    // (an ASCII one stands out among the others, in the windows and in the alarm mail); full-width
    // punctuation carries its own space, so no blank follows it; and a Taiwan file keeps to Taiwan's
    // terms, not their mainland forms written in traditional characters.
    void chineseWording_data() { addFileRows(); }
    void chineseWording()
    {
        QFETCH(QString, file);
        static const QRegularExpression colonEnd(QStringLiteral(":\\s*\\z"));
        static const QRegularExpression fullWidthColonEnd(QStringLiteral("\\x{FF1A}\\s*\\z"));
        static const QRegularExpression blankAfterMark(QStringLiteral("[%1][ \\t\\x{3000}]").arg(kFullWidthMarks));
        // Mainland term -> Taiwan term.
        static const QList<QPair<QString, QString>> mainlandTerms{
            {QStringLiteral("網卡"), QStringLiteral("網路卡")},   {QStringLiteral("網絡"), QStringLiteral("網路")},
            {QStringLiteral("信息"), QStringLiteral("資訊")},     {QStringLiteral("默認"), QStringLiteral("預設")},
            {QStringLiteral("服務器"), QStringLiteral("伺服器")}, {QStringLiteral("軟件"), QStringLiteral("軟體")},
            {QStringLiteral("硬件"), QStringLiteral("硬體")},     {QStringLiteral("數據庫"), QStringLiteral("資料庫")},
            {QStringLiteral("日誌"), QStringLiteral("記錄檔")}};
        // An ASCII colon that ends a Chinese word or a placeholder before a blank or the end.
        static const QRegularExpression asciiColon(QStringLiteral("(?:\\p{Han}|%\\d+):(?:\\s|\\z)"));
        const bool taiwan = file.endsWith(QLatin1String("_tw.ts"));
        checkTranslations(file, [taiwan](const Message &m, const QString &translation) {
            QStringList faults;
            if (colonEnd.match(m.source).hasMatch() && !fullWidthColonEnd.match(translation).hasMatch())
                faults << QStringLiteral("ends without \"：\"");
            if (asciiColon.match(translation).hasMatch())
                faults << QStringLiteral("holds \":\" for \"：\"");
            if (blankAfterMark.match(translation).hasMatch())
                faults << QStringLiteral("a blank after full-width punctuation");
            for (const auto &term : mainlandTerms)
                if (taiwan && translation.contains(term.first))
                    faults << term.first + QStringLiteral(" is ") + term.second + QStringLiteral(" in Taiwan");
            return faults;
        });
    }

    // The files hold exactly the texts lupdate finds in the source folders: a text missing from a file
    // is never translated, one left over is translated for nothing.
    void current_data() { addFileRows(); }
    void current()
    {
        QFETCH(QString, file);
        QFETCH(QString, folders);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QFileInfo(file).fileName());
        QVERIFY(QFile::copy(file, copy));
        QProcess lupdate;
        lupdate.setWorkingDirectory(QStringLiteral(VARDELLO_SOURCE_DIR));
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral("lupdate"),
                      QStringList{"-no-obsolete", "-locations", "none", "-I", "."}
                          + folders.split(QLatin1Char(' '), Qt::SkipEmptyParts) + QStringList{"-ts", copy});
        QVERIFY2(lupdate.waitForFinished(60000), qPrintable(lupdate.errorString()));
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
                 lupdate.readAll().constData());

        QString error;
        const auto keys = [&error](const QString &path) {
            QStringList list;
            for (const Message &m : readMessages(path, &error))
                list << describe(m);
            return sorted(list);
        };
        const QStringList committed = keys(file);
        const QStringList found = keys(copy);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList faults;
        for (const QString &key : found)
            if (!committed.contains(key))
                faults << QStringLiteral("missing: ") + key;
        for (const QString &key : committed)
            if (!found.contains(key))
                faults << QStringLiteral("left over: ") + key;
        QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
    }

    // Texts looked up outside a tr() of their own class, in the context of the window that shows them:
    // each is filed in the translation under that context, so it comes out translated.
    void lookedUpWhereFiled()
    {
        Q_INIT_RESOURCE(vardello_lang);
        _UPS ups;
        ups.upsCommOk = 1;
        ups.outputSource = 4;
        const auto texts = [&ups] {
            return DeviceTable::columnTitles()
                << DeviceTable::cellText(ups, 6) << DeviceTable::cellText(ups, 7) << DeviceTable::cellText(ups, 11)
                << smslog::eventText(999, QStringList()) << smslog::eventText(201, QStringList{"a", "b"})
                << smslog::statusText("0") << smslog::statusText("1") << smslog::statusText("2");
        };
        const QStringList english = texts();
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/language/lang_cn.qm")));
        QCoreApplication::installTranslator(&translator);
        const QStringList translated = texts();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(translated.size(), english.size());
        QStringList untranslated;
        for (int i = 0; i < english.size(); ++i)
            if (translated.at(i) == english.at(i))
                untranslated << english.at(i);
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral(" | "))));
    }

    // A refusal the import box shows reads as Chinese throughout: the row is named by its database id,
    // the bound carries its unit, and what joins the row to its fault is the full-width colon.
    void importRefusalsRead_data()
    {
        QTest::addColumn<QString>("qm");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("zh_CN") << ":/language/lang_cn.qm"
                               << QStringList{"设备编号 5：名称有 65 个字符，超过上限 64 个字符",
                                              "区域编号 7：名称含有方向控制符 U+202E",
                                              "设备编号 5：地址“x”无效",
                                              "名称无效：名称没有可见字符",
                                              "设备编号 5：位置含有非 UTF-8 字节（FF）",
                                              "设备编号 5：管理员含有非 UTF-8 字节（C0 AF）",
                                              "区域编号 x 无效",
                                              "设备编号 x 无效",
                                              "70000000 字节，超过 67108864 字节",
                                              "连同 -wal 共 70000000 字节，超过 67108864 字节",
                                              "文件的根区域（区域编号 1）不在任何顶层区域之下",
                                              "2 台设备已放入根区域：它们所属的区域无法在区域树中显示。"};
        QTest::newRow("zh_TW") << ":/language/lang_cn_tw.qm"
                               << QStringList{"裝置編號 5：名稱有 65 個字元，超過上限 64 個字元",
                                              "區域編號 7：名稱含有方向控制字元 U+202E",
                                              "裝置編號 5：位址「x」無效",
                                              "名稱無效：名稱沒有可見字元",
                                              "裝置編號 5：位置含有非 UTF-8 位元組（FF）",
                                              "裝置編號 5：管理員含有非 UTF-8 位元組（C0 AF）",
                                              "區域編號 x 無效",
                                              "裝置編號 x 無效",
                                              "70000000 位元組，超過 67108864 位元組",
                                              "連同 -wal 共 70000000 位元組，超過 67108864 位元組",
                                              "檔案的根區域（區域編號 1）不在任何頂層區域之下",
                                              "2 台裝置已放入根區域：它們所屬的區域無法在樹狀圖中顯示。"};
    }
    void importRefusalsRead()
    {
        QFETCH(QString, qm);
        QFETCH(QStringList, expected);
        Q_INIT_RESOURCE(vardello_lang);
        QTranslator translator;
        QVERIFY(translator.load(qm));
        QCoreApplication::installTranslator(&translator);
        const auto removeTranslator = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        const auto import = [](const char *text, const QStringList &args = {}) {
            return Reason::of("ImportDeviceThread", text, args);
        };
        const Reason device = import("device %1", {QStringLiteral("5")});
        const Reason area = import("area %1", {QStringLiteral("7")});
        const QStringList bytes{QStringLiteral("70000000"), QStringLiteral("67108864")};
        const QStringList shown{
            Reason::joined(device, InputLimit::importFault(QString(65, QLatin1Char('N')))).shown,
            Reason::joined(area, InputLimit::nameFault(QStringLiteral("a\u202Eb"))).shown,
            Reason::joined(device, import("address \"%1\" refused", {QStringLiteral("x")})).shown,
            QCoreApplication::translate("newItemDialog", "Name not accepted: %1")
                .arg(InputLimit::nameFault(QStringLiteral("\u200B")).shown),
            Reason::joined(device, import("location holds bytes that are not UTF-8 (%1)", {QStringLiteral("FF")}))
                .shown,
            Reason::joined(device,
                           import("administrator holds bytes that are not UTF-8 (%1)", {QStringLiteral("C0 AF")}))
                .shown,
            import("area id %1 not usable", {QStringLiteral("x")}).shown,
            import("device id %1 not usable", {QStringLiteral("x")}).shown,
            import("%1 bytes, more than %2", bytes).shown,
            import("%1 bytes with its -wal, more than %2", bytes).shown,
            import("its root area 1 lies below no top-level area").shown,
            QCoreApplication::translate("ImportDeviceThread",
                                        "%1 devices put in the root area: the file holds no area the tree can show "
                                        "for them.")
                .arg(2)};
        QCOMPARE(shown, expected);
    }

    // A workbook refused whole tells why in the interface's language: the reader's own reasons are
    // translated, part names stay as the file has them. The workbooks are made by Python's zipfile.
    void workbookRefusalsRead_data()
    {
        QTest::addColumn<QString>("qm");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("zh_CN") << ":/language/lang_cn.qm"
                               << QStringList{
                                      "该文件不是可读取的工作簿：不是 zip 文件",
                                      "该文件不是可读取的工作簿：xl/worksheets/sheet1.xml 解压后超过 "
                                      "67108864 字节",
                                      "该文件不是可读取的工作簿：xl/worksheets/sheet1.xml：第 1 行：含有文档类型声明",
                                      "该文件不是可读取的工作簿：缺少 xl/worksheets/sheet1.xml",
                                      "该文件不是可读取的工作簿：xl/worksheets/sheet1.xml：第 1 行：根元素不是 "
                                      "<worksheet>"};
        QTest::newRow("zh_TW") << ":/language/lang_cn_tw.qm"
                               << QStringList{
                                      "該檔案不是可讀取的活頁簿：不是 zip 檔案",
                                      "該檔案不是可讀取的活頁簿：xl/worksheets/sheet1.xml 解壓縮後超過 "
                                      "67108864 位元組",
                                      "該檔案不是可讀取的活頁簿：xl/worksheets/sheet1.xml：第 1 行：含有文件類型宣告",
                                      "該檔案不是可讀取的活頁簿：缺少 xl/worksheets/sheet1.xml",
                                      "該檔案不是可讀取的活頁簿：xl/worksheets/sheet1.xml：第 1 行：根元素不是 "
                                      "<worksheet>"};
    }
    void workbookRefusalsRead()
    {
        QFETCH(QString, qm);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString script = QStringLiteral(R"py(
import sys
sys.path.insert(0, sys.argv[1])
from workbooks import MAIN, package
out, sheet = sys.argv[2], "xl/worksheets/sheet1.xml"
head = '<?xml version="1.0"?>'
package(out + "/bomb.xlsx", [("Device", sheet, head + '<worksheet xmlns="%s"><sheetData>' % MAIN
                                               + " " * (65 << 20) + "</sheetData></worksheet>")])
package(out + "/dtd.xlsx", [("Device", sheet, head + '<!DOCTYPE worksheet [<!ENTITY a "x">]><worksheet/>')])
package(out + "/missing.xlsx", [("Device", sheet, "")], omit=(sheet,))
package(out + "/root.xlsx", [("Device", sheet, head + "<sheet/>")])
)py");
        QProcess python;
        python.setProcessChannelMode(QProcess::MergedChannels);
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), script, QStringLiteral(VARDELLO_SOURCE_DIR "/tests/support"), dir.path()});
        QVERIFY(python.waitForFinished(120000));
        QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0, python.readAll().constData());
        QFile notZip(dir.filePath(QStringLiteral("not_a_zip.xlsx")));
        QVERIFY(notZip.open(QIODevice::WriteOnly) && notZip.write("PK but no zip") > 0);
        notZip.close();

        Q_INIT_RESOURCE(vardello_lang);
        QTranslator translator;
        QVERIFY(translator.load(qm));
        QCoreApplication::installTranslator(&translator);
        const auto removeTranslator = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        QStringList shown;
        for (const char *name : {"not_a_zip.xlsx", "bomb.xlsx", "dtd.xlsx", "missing.xlsx", "root.xlsx"}) {
            const QXlsx::Document doc(dir.filePath(QLatin1String(name)));
            QVERIFY2(!doc.sheet(QStringLiteral("Device")), name);
            shown << Reason::of("ImportDeviceThread", "the file is no workbook that can be read: %1",
                                {doc.shownErrorString()})
                         .shown;
        }
        QCOMPARE(shown, expected);
    }

    // The device workbook's sheet and column names are looked up through the translation by the export
    // and the import; they stay as the file format has them, so a list exported on one system imports
    // on another whatever their languages, and a list written by hand with these names imports too.
    void workbookNames_data() { addFileRows(false); }
    void workbookNames()
    {
        QFETCH(QString, file);
        QString error;
        const QList<Message> messages = readMessages(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList names{"Device", "Device IP", "Device Name", "Mib", "Full Area Name", "Battery Number"};
        QStringList faults;
        int seen = 0;
        for (const Message &m : messages) {
            if ((m.context != QLatin1String("MainWindow") && m.context != QLatin1String("ImportDeviceThread"))
                || !names.contains(m.source))
                continue;
            ++seen;
            if (m.translations != QStringList{m.source})
                faults << describe(m) + QStringLiteral(" -> ") + m.translations.join(QLatin1Char('|'));
        }
        QCOMPARE(seen, 2 * names.size());
        QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
    }
};

VARDELLO_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"

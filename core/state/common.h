#pragma once
// Constants shared by every source file of the program.

#include <QRegExp>
#include <QString>

// The product word: window titles, the instance lock, the data folder.
static const QString PRODUCT_NAME = QStringLiteral("Vardello");
// Schema version written by the one-time upgrade of the database files.
static const QString SCHEMA_VERSION = QStringLiteral("1.0.17.1110");

static const QString SNMP_MODULE_NAME = QStringLiteral("SNMPModule");
static const QString USM_CONFIG_KEY = QStringLiteral("configUsmByUnit");
static const QString DEFAULT_MIB_CODE = QStringLiteral("0108");
static const QString NOT_AVAILABLE_TEXT = QStringLiteral("N/A");
static const QString AREA_PATH_SEPARATOR = QStringLiteral(".");
static const QString CHECK_MARK = QStringLiteral("√");
static const QString UNNAMED_TEXT = QStringLiteral("未命名");
static const QString ROOT_AREA_NAME = QStringLiteral("Ostrel");

// Device IPv4 address: first octet 1..223, last 1..254.
static const QRegExp IPV4_PATTERN(QStringLiteral(
    "([1-9]|[1-9]\\d|1\\d{2}|2[0-1]\\d|22[0-3])\\.(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])\\.(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])\\.([1-9]|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-4])"));

static const QString CREATE_E_USM_SQL = QStringLiteral(
    "CREATE TABLE E_USM (USM_ID INTEGER PRIMARY KEY AUTOINCREMENT,MONITOR_HOST_NO INTEGER,USM_NO TEXT,AUTH_MODE TEXT,"
    "USM_PASS TEXT,KEY_MODE TEXT,KEY_PASS TEXT);");

// The event log table; the event writer also makes it again when the file goes missing.
static const QString CREATE_EVENTS_SQL =
    QStringLiteral("CREATE TABLE Events(logtime DATETIME, ip TEXT, iphex UNSIGNED BIG INT,eid INTEGER);");

// Whole-text match of IPV4_PATTERN. QRegExp keeps match state inside the object, so each call works on
// its own copy and any thread may use it.
inline bool matchesIpv4Pattern(const QString &text)
{
    QRegExp rx(IPV4_PATTERN);
    return rx.exactMatch(text);
}

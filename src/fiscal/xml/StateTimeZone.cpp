/*
 * Works out a Brazilian state's UTC offset from the state abbreviation, using a table that maps
 * each state to its IANA zone. The offset is read from the system time-zone database at the given
 * wall-clock time, and the table's fixed offset is used only when that zone is missing. GetUTC and
 * NowInStateTimeZone choose between the workstation clock, the state's zone and a manually typed
 * offset, following TTimeZoneConf. Every state-based path goes through zoneOf, so an unknown
 * abbreviation always falls back to São Paulo time.
 */
#include "fiscal/xml/StateTimeZone.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace zc::fiscal::xml {

namespace {

struct StateZone {
    const char* uf;
    const char* zone;
    // Every entry is a whole number of hours west of UTC, with no summer time.
    int standardOffset;  // seconds, used when the system has no time-zone database
};

constexpr StateZone kZones[] = {
    {"AC", "America/Rio_Branco", -5 * 3600}, {"AL", "America/Maceio", -3 * 3600},
    {"AP", "America/Belem", -3 * 3600},      {"AM", "America/Manaus", -4 * 3600},
    {"BA", "America/Bahia", -3 * 3600},      {"CE", "America/Fortaleza", -3 * 3600},
    {"DF", "America/Sao_Paulo", -3 * 3600},  {"ES", "America/Sao_Paulo", -3 * 3600},
    {"GO", "America/Sao_Paulo", -3 * 3600},  {"MA", "America/Fortaleza", -3 * 3600},
    {"MT", "America/Cuiaba", -4 * 3600},     {"MS", "America/Campo_Grande", -4 * 3600},
    {"MG", "America/Sao_Paulo", -3 * 3600},  {"PA", "America/Belem", -3 * 3600},
    {"PB", "America/Fortaleza", -3 * 3600},  {"PR", "America/Sao_Paulo", -3 * 3600},
    {"PE", "America/Recife", -3 * 3600},     {"PI", "America/Fortaleza", -3 * 3600},
    {"RJ", "America/Sao_Paulo", -3 * 3600},  {"RN", "America/Fortaleza", -3 * 3600},
    {"RS", "America/Sao_Paulo", -3 * 3600},  {"RO", "America/Porto_Velho", -4 * 3600},
    {"RR", "America/Boa_Vista", -4 * 3600},  {"SC", "America/Sao_Paulo", -3 * 3600},
    {"SP", "America/Sao_Paulo", -3 * 3600},  {"SE", "America/Maceio", -3 * 3600},
    {"TO", "America/Araguaina", -3 * 3600},
};

const StateZone& zoneOf(const QString& UF)
{
    // Trimming and upper-casing let " sp" match "SP"; an empty or unknown text falls through to
    // the default.
    const QString uf = UF.trimmed().toUpper();
    for (const StateZone& z : kZones)
        if (uf == QLatin1String(z.uf)) return z;
    // Index 24 is the SP entry of kZones.
    return kZones[24];  // Brasília time (SP)
}

int parseOffset(const QString& text, bool& ok)
{
    // Only a sign, two-digit hours, a colon and two-digit minutes are accepted. "-03:30" gives
    // -(3·3600 + 30·60) = -12600. "-3:00" and "-0300" fail, returning 0 with ok false.
    static const QRegularExpression re(QStringLiteral("^([+-])(\\d{2}):(\\d{2})$"));
    const auto m = re.match(text.trimmed());
    ok = m.hasMatch();
    if (!ok) return 0;
    const int secs = m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60;
    return m.captured(1) == QLatin1String("-") ? -secs : secs;
}

}  // namespace

QString FormatUTCOffset(int seconds)
{
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // Whole minutes of the absolute value. For -10800: a = 180, giving "-03:00". Leftover seconds
    // are dropped, and 0 gives "+00:00".
    const int a = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3").arg(sign).arg(a / 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0'));
}

QString StateTimeZoneId(const QString& UF) { return QString::fromLatin1(zoneOf(UF).zone); }

int UTCOffsetSecondsOfState(const QString& UF, const QDateTime& localWhen)
{
    const StateZone& z = zoneOf(UF);
    const QTimeZone tz(QByteArray(z.zone));
    if (!tz.isValid()) return z.standardOffset;
    const QDateTime when = localWhen.isValid() ? localWhen : QDateTime::currentDateTime();
    // Only the date and time fields of localWhen are used, read as wall-clock time in the state's
    // zone; its own zone or spec is ignored.
    return QDateTime(when.date(), when.time(), tz).offsetFromUtc();
}

QString UTCOffsetOfState(const QString& UF, const QDateTime& localWhen)
{
    return FormatUTCOffset(UTCOffsetSecondsOfState(UF, localWhen));
}

QString GetUTC(const TTimeZoneConf& conf, const QString& UF, const QDateTime& localWhen)
{
    switch (conf.ModoDeteccao) {
    case tzManual: {
        bool ok = false;
        const int secs = parseOffset(conf.TimeZoneStr, ok);
        if (ok) return FormatUTCOffset(secs);
        // A manual text that does not parse falls back to the state's offset rather than failing.
        return UTCOffsetOfState(UF, localWhen);
    }
    case tzFSC:
        return UTCOffsetOfState(UF, localWhen);
    case tzSistema:
    // Any mode value other than tzManual or tzFSC is handled as system mode: the offset of the
    // workstation's local zone at that date and time.
    default: {
        const QDateTime when = localWhen.isValid() ? localWhen : QDateTime::currentDateTime();
        return FormatUTCOffset(QDateTime(when.date(), when.time()).offsetFromUtc());
    }
    }
}

QDateTime NowInStateTimeZone(const TTimeZoneConf& conf, const QString& UF)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (conf.ModoDeteccao == tzSistema) return now;
    int offset;
    bool ok = false;
    if (conf.ModoDeteccao == tzManual) offset = parseOffset(conf.TimeZoneStr, ok);
    // Reached in tzFSC mode and whenever the manual text fails to parse, so offset is always set
    // before it is used.
    if (!ok) {
        const StateZone& z = zoneOf(UF);
        const QTimeZone tz(QByteArray(z.zone));
        offset = tz.isValid() ? tz.offsetFromUtc(now) : z.standardOffset;
    }
    // Wall-clock time of the state, as a plain local date-time.
    const QDateTime utc = now.toUTC();
    const QDateTime shifted = utc.addSecs(offset);
    // The result carries local-time spec, so only its fields are meaningful. For example, 15:00
    // UTC with a -4 h offset gives 11:00. Its offsetFromUtc is the workstation's, not the state's.
    return QDateTime(shifted.date(), shifted.time());
}

}  // namespace zc::fiscal::xml

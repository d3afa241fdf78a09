#pragma once
// UTC offset of a Brazilian state and the current time of the issuer's state. Offsets come from the
// system time-zone database (so past summer times are right), with a fixed table when it is missing.

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace zc::fiscal::xml {

enum TTimeZoneModoDeteccao : uint8_t { tzSistema, tzFSC, tzManual };

struct TTimeZoneConf {
    TTimeZoneModoDeteccao ModoDeteccao = tzSistema;
    QString TimeZoneStr;  // tzManual: the offset text, such as "-03:00"
};

// IANA zone of a state ("America/Sao_Paulo"); Brasília time for an unknown abbreviation.
QString StateTimeZoneId(const QString& UF);
// Offset in seconds and as text ("-03:00") of a state at a wall-clock date-time of that state.
int UTCOffsetSecondsOfState(const QString& UF, const QDateTime& localWhen);
QString UTCOffsetOfState(const QString& UF, const QDateTime& localWhen);
// The offset by the configured mode: the workstation's own, the state's, or the manual text.
QString GetUTC(const TTimeZoneConf& conf, const QString& UF, const QDateTime& localWhen);
// The current wall-clock time of the state (the workstation clock in system mode).
QDateTime NowInStateTimeZone(const TTimeZoneConf& conf, const QString& UF);
// "-03:00" from seconds.
QString FormatUTCOffset(int seconds);

}  // namespace zc::fiscal::xml

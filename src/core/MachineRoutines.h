#pragma once
#include <QString>
#include <cstdint>

namespace zc::core {

// Restores one scrambled line of "Orvandel.cfg": groups of three decimal digits, each minus the key.
QString DecodeConfigLine(const QString& line, int key);
// 32-bit key of this machine (the cfg row's NROHD), derived from /etc/machine-id.
uint32_t VolumeSerialOfDriveC();

}  // namespace zc::core

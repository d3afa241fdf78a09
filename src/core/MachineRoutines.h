#pragma once
// Small routines between the program and the workstation: the machine's identity, folders and the
// scrambled lines of the database configuration file.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace zc::core {

// Key of the lines of the configuration file "Orvandel.cfg".
inline constexpr int kConfigLineKey = 137;

// Restores one scrambled line: each group of three digits minus the key is the code of one character;
// trailing characters that do not fill a group are ignored. Throws std::invalid_argument (Portuguese
// message) on a group that is not three digits or gives no character.
QString DecodeConfigLine(QStringView line, int key);
// The inverse, for tests and installation: each character as its code plus the key in three digits.
// Throws std::invalid_argument when a character does not fit (code plus key above 999).
QString EncodeConfigLine(QStringView text, int key);

// True when the folder exists or was created (one level; the parent must exist). On false the caller
// shows ForceDirectoryMessage(path).
bool ForceDirectory(const QString& path);
QString ForceDirectoryMessage(const QString& path);

// Copies every file of the source folder into the target folder, overwriting; sub-folders are skipped.
// Returns false when any file could not be copied (each failure is logged); the others are copied.
bool CopyFolderFiles(const QString& sourceFolder, const QString& targetFolder);

// The host name of the workstation.
QString GetComputerName();

// The machine key (the cfg.NROHD of this workstation): 32 bits derived from /etc/machine-id, stable
// across runs and restarts; from the host name where no machine id exists. Never 0.
uint32_t VolumeSerialOfDriveC();
// The derivation itself: from the machine id text when it is not empty, else from the host name.
uint32_t MachineKeyFrom(const QByteArray& machineId, const QString& hostName);

}  // namespace zc::core

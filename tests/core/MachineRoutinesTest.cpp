/*
 * Checks the machine helpers: encoding and decoding of configuration lines, one-level folder
 * creation, flat folder copies, and the machine key with its host-name fallback. File work happens
 * in a QTemporaryDir that is removed with the test.
 */
#include "core/MachineRoutines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zc::core;

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing file reads as "<missing>", so it never matches expected content, empty content
    // included.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
}  // namespace

TEST(MachineRoutinesTest, ConfigLinesDecodeGroupsOfThreeDigits) {
    EXPECT_EQ(DecodeConfigLine(u"", 10), "");
    // Each character takes three digits. A trailing partial group is ignored, as the
    // seven-character line shows.
    EXPECT_EQ(DecodeConfigLine(u"075076", 10), "AB");
    EXPECT_EQ(DecodeConfigLine(u"0750769", 10), "AB");  // seven characters: two groups
    for (const char* plain : {"servidor:5432", "\\\\srv\\Pembrol", "s3nh@ D'Ávila", "Pembrol"}) {
        SCOPED_TRACE(plain);
        const QString line = EncodeConfigLine(u8(plain), kConfigLineKey);
        // Each round trip must give three characters per plain character, accents and backslashes
        // included.
        EXPECT_EQ(line.size(), u8(plain).size() * 3);
        EXPECT_EQ(DecodeConfigLine(line, kConfigLineKey), u8(plain));
    }
    EXPECT_THROW(DecodeConfigLine(u"07A076", 10), std::invalid_argument);
    EXPECT_THROW(DecodeConfigLine(u"005", 10), std::invalid_argument);  // no character below the key
    // A CJK character cannot be encoded and throws.
    EXPECT_THROW(EncodeConfigLine(u"\u4e2d", kConfigLineKey), std::invalid_argument);
}

TEST(MachineRoutinesTest, ForceDirectoryCreatesOneLevel) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    EXPECT_TRUE(ForceDirectory(tmp.path()));                      // already there
    EXPECT_TRUE(ForceDirectory(tmp.filePath("Report")));
    EXPECT_TRUE(QDir(tmp.filePath("Report")).exists());
    EXPECT_FALSE(ForceDirectory(tmp.filePath("nao/existe")));     // parent missing
    EXPECT_FALSE(QDir(tmp.filePath("nao")).exists());
    ASSERT_TRUE(writeFile(tmp.filePath("arquivo"), "x"));
    // An existing file at the path is a failure; it does not count as an existing folder.
    EXPECT_FALSE(ForceDirectory(tmp.filePath("arquivo")));
    EXPECT_EQ(ForceDirectoryMessage("/x/y"), u8("Não foi possível criar o diretório : /x/y"));
}

TEST(MachineRoutinesTest, CopyFolderFilesOverwritesAndSkipsFolders) {
    QTemporaryDir tmp;
    const QString src = tmp.filePath("src"), dst = tmp.filePath("dst");
    ASSERT_TRUE(QDir().mkpath(src + "/sub") && QDir().mkpath(dst));
    ASSERT_TRUE(writeFile(src + "/a.fr3", "novo") && writeFile(src + "/LEIAME", "sem extensao") &&
                writeFile(src + "/sub/b.txt", "b") && writeFile(dst + "/a.fr3", "antigo e mais longo"));
    EXPECT_TRUE(CopyFolderFiles(src, dst));
    EXPECT_EQ(readFile(dst + "/a.fr3"), "novo");
    EXPECT_EQ(readFile(dst + "/LEIAME"), "sem extensao");
    // Files without an extension are copied; subfolders are neither copied nor created.
    EXPECT_FALSE(QFileInfo::exists(dst + "/sub"));
    // A target that cannot be written is reported, not hidden.
    EXPECT_FALSE(CopyFolderFiles(src, tmp.filePath("nao-existe")));
    EXPECT_FALSE(CopyFolderFiles(tmp.filePath("nao-existe"), dst));
}

TEST(MachineRoutinesTest, MachineKeyIsStableAndFallsBackToTheHostName) {
    const QByteArray id = "4c4c4544004a3510804cb4c04f4e4d32\n";
    // A trailing newline in the id is ignored, and when there is an id the host name does not
    // change the key.
    EXPECT_EQ(MachineKeyFrom(id, "a"), MachineKeyFrom("4c4c4544004a3510804cb4c04f4e4d32", "b"));
    EXPECT_NE(MachineKeyFrom(id, "a"), MachineKeyFrom("4c4c4544004a3510804cb4c04f4e4d33", "a"));
    // An empty or blank id falls back to the host name, compared without regard to case.
    EXPECT_EQ(MachineKeyFrom("", "caixa01"), MachineKeyFrom("  ", "CAIXA01"));
    EXPECT_NE(MachineKeyFrom("", "caixa01"), MachineKeyFrom("", "caixa02"));
    EXPECT_NE(VolumeSerialOfDriveC(), 0u);
    EXPECT_EQ(VolumeSerialOfDriveC(), VolumeSerialOfDriveC());
    EXPECT_FALSE(GetComputerName().isEmpty());
}

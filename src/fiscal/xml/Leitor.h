#pragma once
// TLeitor reads fiscal XML without building a tree: it keeps the document as one text and cuts groups,
// fields and attributes out of it with plain substring searches. Every read is lenient: a missing group
// or field yields an empty result, never an error. Documents larger than the fiscal layouts allow are
// refused when loaded, and reading the groups of a level one after the other (item 1, 2, 3...) costs
// one pass over the text, not one pass per group.

#include "fiscal/xml/FieldType.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>

namespace zc::fiscal::xml {

// Optional hook called by rCampo before its own conversion: (type, upper-case tag, content, handled,
// result). The system itself never sets it.
using TLeitorFieldHook = std::function<void(TfscTipoCampo, const QString&, const QString&, bool&, QVariant&)>;
void SetLeitorFieldHook(TLeitorFieldHook hook);

class TLeitor {
public:
    TLeitor();

    QString Arquivo;             // the whole XML text being read
    QString Grupo;               // the current group that rCampo and rAtributo search
    bool FloatIsIntString = false;  // decimal fields hold integers with implied decimals

    // Loads a file (UTF-8, byte-order mark honoured). A file error, or a file larger than
    // kMaxXmlBytes, raises ERIRiException.
    bool CarregarArquivo(const QString& CaminhoArquivo);
    bool CarregarArquivoDeTexto(const QByteArray& data);

    // The item-th group named TagInicio inside what level nivel-1 last extracted (level 1: the whole
    // document); it becomes Grupo and the level-nivel entry. Levels 1 to 10.
    QString rExtrai(int nivel, const QString& TagInicio, const QString& TagFim = QString(), int item = 1);
    // One field of Grupo, converted by type. Date and time types give QDate, QTime or QDateTime (integer
    // 0 when empty); decimal types double; tcInt int; tcInt64 qlonglong; text types QString.
    QVariant rCampo(TfscTipoCampo Tipo, const QString& TAG, const QString& TAGparada = QString());
    QString rCampoCNPJCPF(const QString& TAGparada = QString());
    QVariant rAtributo(const QString& Atributo, const QString& Tag = QString());
    int PosLast(const QString& SubStr, const QString& S) const;
    void GroupStore();
    void GroupRestore(bool ARemoveLast = true);

    // Typed reads for writers of document readers.
    QString rStr(const QString& TAG) { return rCampo(tcStr, TAG).toString(); }
    int rInt(const QString& TAG) { return rCampo(tcInt, TAG).toInt(); }
    qint64 rInt64(const QString& TAG) { return rCampo(tcInt64, TAG).toLongLong(); }
    double rDec(TfscTipoCampo Tipo, const QString& TAG) { return rCampo(Tipo, TAG).toDouble(); }
    QDate rDat(const QString& TAG);
    QDateTime rDatHor(const QString& TAG);

private:
    QStringList m_levels;
    QStringList m_store;
    // Where the last rExtrai left off, so the next item of the same level continues from there.
    struct Cursor {
        QString source;   // the level text searched (shared, so a changed text is noticed)
        int nivel = 0;
        QString start, end;
        int item = 0;
        qsizetype offset = 0;   // just after the end tag of item - 1
    } m_cursor;
};

}  // namespace zc::fiscal::xml

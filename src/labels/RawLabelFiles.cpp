/*
 * Builds EPL2 command text in memory, one CR LF line at a time, then writes it into the label
 * folder as a single file. A file appears only after all its bytes are stored, and any failure
 * becomes a UserMessageError. The file number is checked before any output. Product titles too
 * long for one line are split by DividirTituloEtiqueta into two printed rows.
 * EnviarArquivosEtiqueta later copies each file's bytes unchanged to the printer port.
 */
#include "labels/RawLabelFiles.h"

#include "core/UserMessageError.h"
#include "platform/print/CodePage.h"
#include "platform/print/LabelPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zc::labels {

using core::UserMessageError;

namespace {

QByteArray quoted(const QString& texto) {
    QByteArray b = print::toCodePage(texto, "CP1252");
    b.replace("\\", "\\\\");
    b.replace("\"", "\\\"");
    return '"' + b + '"';
}

class Epl2File {
public:
    void linha(const QByteArray& l) { m_text += l + "\r\n"; }
    void texto(const QByteArray& cmd, const QString& t) { linha(cmd + quoted(t)); }
    // The folder is created first if it is missing. QSaveFile writes to a temporary file and
    // replaces the target only on commit, so a short write or a failed commit leaves any earlier
    // file at that path unchanged.
    QString gravar(const QString& pasta, const QString& nome) const {
        if (!QDir().mkpath(pasta))
            throw UserMessageError(QStringLiteral("Não foi possível criar a pasta das etiquetas %1.").arg(pasta));
        const QString path = QDir(pasta).filePath(nome);
        QSaveFile f(path);
        // A write that stores fewer bytes than m_text holds counts as a failure, just like an open
        // or commit error.
        if (!f.open(QIODevice::WriteOnly) || f.write(m_text) != m_text.size() || !f.commit())
            throw UserMessageError(
                QStringLiteral("Não foi possível gravar o arquivo de etiquetas %1: %2").arg(path, f.errorString()));
        return path;
    }

private:
    QByteArray m_text;
};

// The file number as the caller gives it must stay a number: it becomes part of a file name.
QString numeroArquivo(const QString& n) {
    // Trimming and parsing give a canonical number: " 007 " becomes "7". Text, an empty string or
    // a negative value throws before any file is written.
    const QString t = n.trimmed();
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < 0) throw UserMessageError(QStringLiteral("Número de arquivo de etiquetas inválido: %1").arg(n));
    return QString::number(v);
}

// Writes one printed row across the three columns: cmds[i] pairs with t[i] by index, and primeira
// selects the first or the second part of each split title.
void faixaProduto(Epl2File& f, const char* const cmds[3], const QString t[3], bool primeira, int largura) {
    for (int i = 0; i < 3; ++i) {
        const auto partes = DividirTituloEtiqueta(t[i], largura);
        f.texto(cmds[i], primeira ? partes.first : partes.second);
    }
}

}  // namespace

// Example with largura 5: for "ABC DEF GHI", left(6) is "ABC DE" and its last blank is at index 3,
// giving {"ABC", "DEF G"}. A blank exactly at index largura still lets the first part use the full
// width. The second part is capped at largura characters, so any text beyond it is dropped.
QPair<QString, QString> DividirTituloEtiqueta(const QString& titulo, int largura) {
    if (titulo.size() <= largura) return {titulo, QString()};
    const int branco = int(titulo.left(largura + 1).lastIndexOf(u' '));
    // With no blank, the title is cut at the width: "ABCDEFGHIJ" with width 4 gives {"ABCD",
    // "EFGH"}.
    if (branco < 0) return {titulo.left(largura), titulo.mid(largura, largura)};
    return {titulo.left(branco), titulo.mid(branco + 1, largura)};
}

QString GravarEtiquetaEnvioEPL2(const QString& pasta, const QString& vNome, const QString& vEnd,
                                const QString& vBairro, const QString& vCEPCIDUF, const QString& vCEP,
                                const QString& vNomeEmpr, const QString& vEndEmpr, const QString& vCepEmpr,
                                const QString& vNF, const QString& vTransp, const QString& vPeso,
                                const QString& Netiq, const QString& vCaixa, const QString& vAluno,
                                const QString& vSerie, int Modelo) {
    const QString numero = numeroArquivo(Netiq);
    Epl2File f;
    // The fixed setup lines come before any field, and "N" clears the printer's image buffer
    // before drawing starts.
    for (const char* l : {"Q830,019", "q831", "rN", "S4", "D7", "ZT", "JB", "OD", "R56,0", "N"}) f.linha(l);
    // NF fields are written only when vNF is set. The CEP text and barcode are always written,
    // even when vCEP is empty.
    if (!vNF.isEmpty()) f.texto("A230,30,2,3,1,1,N,", vNF);
    f.texto("A620,30,2,3,1,1,N,", vCEP);
    if (!vNF.isEmpty()) f.texto("B100,50,0,2,2,10,72,N,", vNF);
    f.texto("B450,50,0,2,2,10,72,N,", vCEP);
    f.texto("A240,200,2,4,1,1,N,", vCaixa);
    if (!vPeso.isEmpty()) f.texto("A470,200,2,4,1,1,N,", QStringLiteral("Peso: ") + vPeso + QStringLiteral(" Kg"));
    if (!vNF.isEmpty()) f.texto("A710,200,2,4,1,1,N,", QStringLiteral("NF: ") + vNF);
    if (!vTransp.isEmpty()) f.texto("A710,230,2,4,1,1,N,", QStringLiteral("Transp: ") + vTransp.left(34));

    // cortar limits a line to 42 characters when it is written; only the sender's CEP line is
    // printed at full length.
    struct Linha {
        int y;
        QString texto;
        bool cortar = true;
    };
    const QString dest = QStringLiteral("** DESTINATARIO **");
    const QString rem = QStringLiteral("** REMETENTE **");
    const bool aluno = !vAluno.isEmpty();
    QList<Linha> bloco;
    // Modelo 1 puts the recipient block at the smaller y values and the sender after it; any other
    // value reverses the two blocks. With a student name, the série and student lines come first
    // and push the rest of the block down.
    if (Modelo == 1) {
        if (aluno)
            bloco = {{280, vSerie}, {310, vAluno}, {340, vCEPCIDUF}, {370, vBairro}, {400, vEnd}, {430, vNome},
                     {470, dest}, {540, vCepEmpr, false}, {570, vEndEmpr}, {600, vNomeEmpr}, {640, rem}};
        else
            bloco = {{280, vCEPCIDUF}, {310, vBairro}, {340, vEnd}, {370, vNome}, {410, dest},
                     {480, vCepEmpr, false}, {510, vEndEmpr}, {540, vNomeEmpr}, {580, rem}};
    } else {
        bloco = {{280, vCepEmpr, false}, {310, vEndEmpr}, {340, vNomeEmpr}, {380, rem}};
        if (aluno)
            bloco += QList<Linha>{{450, vSerie}, {480, vAluno}, {510, vCEPCIDUF}, {540, vBairro}, {570, vEnd},
                                  {600, vNome}, {640, dest}};
        else
            bloco += QList<Linha>{{450, vCEPCIDUF}, {480, vBairro}, {510, vEnd}, {540, vNome}, {580, dest}};
    }
    for (const Linha& l : bloco)
        f.texto("A710," + QByteArray::number(l.y) + ",2,4,1,1,N,", l.cortar ? l.texto.left(42) : l.texto);
    // P1 ends the form and prints one copy, so it must be the last command in the file.
    f.linha("P1");
    return f.gravar(pasta, QStringLiteral("etiq") + numero + QStringLiteral(".txt"));
}

QString GravarEtiquetasProdutoEPL2(const QString& pasta, const QString& Tit1, const QString& Cod1, const QString& Tit2,
                                   const QString& Cod2, const QString& Tit3, const QString& Cod3,
                                   const QString& NumArq) {
    const QString numero = numeroArquivo(NumArq);
    Epl2File f;
    // Three columns: codes at the top, barcodes under them, then each title split over two rows.
    // Second parts are written before first parts, but the y values alone decide where each row
    // prints.
    for (const char* l : {"Q200,19", "q800", "S4", "D7", "ZT", "JB", "OD", "R20,0", "N"}) f.linha(l);
    f.texto("A190,25,2,2,1,1,N,", Cod1);
    f.texto("A470,25,2,2,1,1,N,", Cod2);
    f.texto("A760,25,2,2,1,1,N,", Cod3);
    f.texto("B0,40,0,E30,2,4,72,N,", Cod1);
    f.texto("B280,40,0,E30,2,4,72,N,", Cod2);
    f.texto("B570,40,0,E30,2,4,72,N,", Cod3);
    const QString t[3] = {Tit1, Tit2, Tit3};
    static const char* const segundas[3] = {"A220,135,2,2,1,1,N,", "A500,135,2,2,1,1,N,", "A790,135,2,2,1,1,N,"};
    static const char* const primeiras[3] = {"A220,155,2,2,1,1,N,", "A500,155,2,2,1,1,N,", "A790,155,2,2,1,1,N,"};
    faixaProduto(f, segundas, t, false, 20);
    faixaProduto(f, primeiras, t, true, 20);
    f.linha("P1");
    return f.gravar(pasta, QStringLiteral("ETIQ") + numero + QStringLiteral(".TXT"));
}

QString GravarEtiquetasProdutoTextoEPL2(const QString& pasta, const QString& Tit1, const QString& Cod1,
                                        const QString& Tit2, const QString& Cod2, const QString& Tit3,
                                        const QString& Cod3, const QString& NumArq) {
    const QString numero = numeroArquivo(NumArq);
    Epl2File f;
    for (const char* l : {"Q120,19", "q750", "S4", "D7", "ZT", "JB", "OD", "R20,0", "N"}) f.linha(l);
    f.texto("A250,20,2,2,1,1,N,", Cod1);
    f.texto("A480,20,2,2,1,1,N,", Cod2);
    f.texto("A720,20,2,2,1,1,N,", Cod3);
    const QString t[3] = {Tit1, Tit2, Tit3};
    static const char* const segundas[3] = {"A250,50,2,2,1,1,N,", "A480,50,2,2,1,1,N,", "A720,50,2,2,1,1,N,"};
    static const char* const primeiras[3] = {"A250,80,2,2,1,1,N,", "A480,80,2,2,1,1,N,", "A720,80,2,2,1,1,N,"};
    // The text-only strip uses narrower columns than the barcode strip: 16 characters per title
    // line instead of 20.
    faixaProduto(f, segundas, t, false, 16);
    faixaProduto(f, primeiras, t, true, 16);
    f.linha("P1");
    return f.gravar(pasta, QStringLiteral("ETIQ") + numero + QStringLiteral(".TXT"));
}

void EnviarArquivosEtiqueta(const QStringList& arquivos, const QString& porta) {
    auto sink = print::labelPortSink(porta);
    // A missing or empty port makes labelPortSink return nothing, and the error is raised before
    // any file is read.
    if (!sink) throw UserMessageError(QStringLiteral("Informe a porta da impressora de etiquetas."));
    // Files are sent in list order. The first failure throws, so files already sent stay printed
    // and later ones are not sent.
    for (const QString& a : arquivos) {
        QFile f(a);
        if (!f.open(QIODevice::ReadOnly))
            throw UserMessageError(QStringLiteral("Não foi possível ler o arquivo de etiquetas %1: %2").arg(a, f.errorString()));
        const QByteArray dados = f.readAll();
        if (!sink->open(QFileInfo(a).fileName()))
            throw UserMessageError(QStringLiteral("Não foi possível abrir a porta %1 da impressora de etiquetas: %2")
                                       .arg(porta, sink->lastError()));
        const bool escrito = sink->write(dados) == dados.size();
        // close is called even after a short write, so the sink is never left open; either failure
        // reports the sink's lastError.
        const bool fechado = sink->close();
        if (!escrito || !fechado)
            throw UserMessageError(QStringLiteral("Falha ao enviar %1 para a impressora de etiquetas (porta %2): %3")
                                       .arg(a, porta, sink->lastError()));
    }
}

}  // namespace zc::labels

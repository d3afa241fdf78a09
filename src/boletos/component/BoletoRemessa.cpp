// Remittance writing and return reading of the slip component: checks, file name, the order in
// which the bank layout is asked for its records, character handling and code page.

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Windows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

namespace zc::boletos {

namespace {

// Lines of a text broken at CR LF, CR or LF; a break at the very end adds no empty line.
QStringList linhasDe(const QString& texto) {
    QStringList linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != u'\r' && c != u'\n') continue;
        // Example: "A\r\nB\rC\n" gives "A", "B", "C". "A\n\nB" gives "A", "", "B".
        linhas << texto.mid(inicio, i - inicio);
        // CR LF counts as one break, not two.
        if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') ++i;
        inicio = i + 1;
    }
    if (inicio < texto.size()) linhas << texto.mid(inicio);
    return linhas;
}

// A return file's text: a byte-order mark selects UTF-8 or UTF-16, otherwise Windows-1252.
QString textoDoRetorno(const QByteArray& bytes) {
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder dec(*bom);
        QString t = dec(bytes);
        // A leading U+FEFF left by the decoder is dropped, so the first line keeps its 240 or 400
        // characters for the layout check.
        if (!t.isEmpty() && t.front() == QChar(0xFEFF)) t.remove(0, 1);
        return t;
    }
    return DeWindows1252(bytes);
}

bool temCoringa(const QString& nome) { return nome.contains(u'*') || nome.contains(u'?'); }

}  // namespace

QString TRIRiBoleto::GerarRemessa(int NumeroRemessa) {
    if (m_titulos.isEmpty()) throw ERIRiBoletoException(QStringLiteral("Lista de Boletos está vazia"));
    ChecarDadosObrigatorios();
    // mkpath creates missing folders, and the isDir check rejects a path that is an existing file.
    if (m_dirArqRemessa.isEmpty() || !QDir().mkpath(m_dirArqRemessa) || !QFileInfo(m_dirArqRemessa).isDir())
        throw ERIRiBoletoException(QStringLiteral("Diretório inválido:\r\n") + m_dirArqRemessa);

    QByteArray conteudo;
    QBuffer buffer(&conteudo);
    buffer.open(QIODevice::WriteOnly);
    // The content is built in memory first, so a throwing bank layout or a bad record length
    // leaves no file on disk.
    const QString nome = GerarRemessaStream(NumeroRemessa, buffer);
    if (nome.isEmpty()) return nome;
    // Replaced only when every byte was written.
    QSaveFile arquivo(nome);
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw ERIRiBoletoException(
            QStringLiteral("Não foi possível gravar o arquivo de remessa:\r\n%1\r\n%2").arg(nome, arquivo.errorString()));
    return nome;
}

QString TRIRiBoleto::GerarRemessaStream(int NumeroRemessa, QIODevice& Stream) {
    if (m_titulos.isEmpty()) throw ERIRiBoletoException(QStringLiteral("Lista de Boletos está vazia"));
    ChecarDadosObrigatorios();
    // For bank number 77 the file number follows NumeroRemessa and any fixed name is dropped, so
    // the bank computes the name.
    if (m_banco->Numero() == 77) {
        m_numeroArquivo = NumeroRemessa;
        m_nomeArqRemessa.clear();
    }
    // Example: DirArqRemessa "/rem" and NomeArqRemessa "CB01.REM" give "/rem/CB01.REM".
    const QString nome = m_nomeArqRemessa.isEmpty() ? m_banco->CalcularNomeArquivoRemessa()
                                                    : m_dirArqRemessa + u'/' + m_nomeArqRemessa;

    QStringList itens;
    if (m_layoutRemessa == c240) {
        itens << m_banco->GerarRegistroHeader240(NumeroRemessa);
        for (int i = 0; i < m_titulos.Count(); ++i) itens << m_banco->GerarRegistroTransacao240(m_titulos[i]);
        // The 240 trailer receives every record built so far; in 400 the bank appends into itens
        // itself.
        itens << m_banco->GerarRegistroTrailler240(itens);
    } else {
        m_banco->GerarRegistroHeader400(NumeroRemessa, itens);
        for (int i = 0; i < m_titulos.Count(); ++i) m_banco->GerarRegistroTransacao400(m_titulos[i], itens);
        m_banco->GerarRegistroTrailler400(itens);
    }

    qsizetype tamanho = 0;
    // The estimate is one byte per character plus CR LF, matching the Windows-1252 output.
    for (const QString& item : itens) tamanho += item.size() + 2;
    QByteArray bytes;
    bytes.reserve(tamanho);
    for (const QString& item : itens) bytes.append(ParaWindows1252(item)).append("\r\n", 2);
    // Accents are removed after conversion, on the bytes, so they are removed from every record.
    if (m_removeAcentos) bytes = RemoverAcentosWindows1252(std::move(bytes));

    // One record per line whatever breaks the layout put inside its items (CR LF, CR or LF).
    QByteArray saida;
    saida.reserve(bytes.size() + 2);
    int numero = 0;
    const auto registro = [&](qsizetype inicio, qsizetype fim) {
        ++numero;
        // A record of another length would shift every field the bank reads after it.
        if (m_layoutRemessa == c240 && fim - inicio != 240)
            throw ERIRiBoletoException(
                QStringLiteral("Registro %1 da remessa com %2 caracteres; o layout CNAB 240 exige 240.")
                    .arg(numero)
                    .arg(fim - inicio));
        saida.append(bytes.constData() + inicio, fim - inicio).append("\r\n", 2);
    };
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        registro(inicio, i);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        inicio = i + 1;
    }
    if (inicio < bytes.size()) registro(inicio, bytes.size());
    // Everything is written in one call, so a short write is reported as one error rather than as
    // a partial file.
    if (Stream.write(saida) != saida.size())
        throw ERIRiBoletoException(QStringLiteral("Não foi possível gravar a remessa: %1").arg(Stream.errorString()));
    return nome;
}

void TRIRiBoleto::LerRetorno(QIODevice* AStream) {
    // The list is cleared first, so after any failure below it stays empty.
    m_titulos.Clear();
    QString caminho;
    QByteArray bytes;
    if (AStream) {
        if (!AStream->isOpen()) AStream->open(QIODevice::ReadOnly);
        // Reading starts from the beginning even if the stream was already read or written.
        AStream->seek(0);
        bytes = AStream->readAll();
    } else {
        if (m_nomeArqRetorno.isEmpty()) throw ERIRiBoletoException(QStringLiteral("NomeArqRetorno deve ser informado."));
        caminho = m_nomeArqRetorno;
        // NomeArqRetorno is tried as given first, and only when it does not exist, under
        // DirArqRetorno.
        if (!QFileInfo::exists(caminho)) {
            QString dir = m_dirArqRetorno;
            if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
            caminho = dir + m_nomeArqRetorno;
        }
        QString arquivo = caminho;
        if (temCoringa(caminho)) {
            const QFileInfo fi(caminho);
            const QStringList achados =
                QDir(fi.path()).entryList({fi.fileName()}, QDir::Files | QDir::Readable, QDir::Name);
            arquivo = achados.isEmpty() ? QString() : QDir(fi.path()).filePath(achados.first());
        }
        QFile f(arquivo);
        if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile() || !f.open(QIODevice::ReadOnly))
            throw ERIRiBoletoException(QStringLiteral("Arquivo não encontrado:\r\n") + caminho);
        bytes = f.readAll();
    }

    const QStringList linhas = linhasDe(textoDoRetorno(bytes));
    if (linhas.isEmpty())
        throw ERIRiBoletoException(QStringLiteral("O Arquivo de Retorno:\r\n") + caminho +
                                   QStringLiteral("\r\nestá vazio.\r\n Não há dados para processar"));

    const QString& primeira = linhas.first();
    QString codigoBanco;
    if (primeira.size() == 240) {
        // In a 240 header, the 143rd character must be "2", and the bank code is the first three
        // characters.
        if (primeira.mid(142, 1) != QLatin1String("2"))
            throw ERIRiBoletoException(caminho +
                                       QStringLiteral("\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240"));
        codigoBanco = primeira.left(3);
        // The layout is overwritten with the one the file uses, which also changes later
        // remittances.
        m_layoutRemessa = c240;
    } else if (primeira.size() == 400) {
        if (primeira.left(9) != QLatin1String("02RETORNO"))
            throw ERIRiBoletoException(caminho +
                                       QStringLiteral("\r\nNão é um arquivo de Retorno de cobrança com layout CNAB400"));
        codigoBanco = primeira.mid(76, 3);
        m_layoutRemessa = c400;
    } else {
        throw ERIRiBoletoException(caminho +
                                   QStringLiteral("\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400"));
    }

    const auto tresDigitos = [](int n) { return QString::number(n).rightJustified(3, u'0'); };
    // A bank of number 1 accepts code "001", either as its own number or as its correspondent's.
    if (codigoBanco != tresDigitos(m_banco->Numero()) && codigoBanco != tresDigitos(m_banco->NumeroCorrespondente())) {
        if (!m_leCedenteRetorno)
            throw ERIRiBoletoException(QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
        bool ok = false;
        const int numero = codigoBanco.toInt(&ok);
        // Only with LeCedenteRetorno is the bank switched to the file's bank; a non-numeric code
        // passes 0.
        m_banco->setTipoCobranca(GetTipoCobranca(ok ? numero : 0, QString()));
    }

    if (m_layoutRemessa == c240)
        m_banco->LerRetorno240(linhas);
    else
        m_banco->LerRetorno400(linhas);
}

}  // namespace zc::boletos

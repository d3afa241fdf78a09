/*
 * Keeps NF-e notes both as the TNFe model and as bytes. Each NotaFiscal writes its model to XML
 * through its writer, holds the original and signed texts, signs through the owner's SSL object,
 * adds the NFC-e QR code after signing, validates schema and signature, and names and saves its
 * own files. TNotasFiscais owns a list of notes. It loads them from INI text, XML strings or
 * files, cutting each document out as bytes, and runs generation, signing, validation and saving
 * over every note. Steps that regenerate or sign keep a copy of the texts and signature and put
 * them back when they throw.
 */
#include "fiscal/nfe/NotasFiscais.h"

#include "fiscal/nfe/NFeBusinessRules.h"
#include "fiscal/nfe/NFeIni.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/ProcNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstring>

namespace zc::fiscal::nfe {

namespace {

const QByteArray kDeclaracaoUtf8 = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Looks only at the first 50 bytes, case-insensitively, and does not check that they form a
// declaration, so callers pair it with TamanhoDeclaracao.
bool DeclaraUtf8(const QByteArray& xml)
{
    return xml.left(50).toLower().contains("utf-8");
}

// Length of a leading XML declaration (0 when there is none).
qsizetype TamanhoDeclaracao(const QByteArray& xml)
{
    // Example: `<?xml version="1.0"?><NFe/>` finds "?>" at 19 and returns 21, the length of the
    // declaration. An unclosed "<?" counts as no declaration.
    if (!xml.startsWith("<?")) return 0;
    const qsizetype fim = xml.indexOf("?>");
    return fim < 0 ? 0 : fim + 2;
}

// XmlIsSigned on the UTF-8 bytes, without decoding the whole note: "<signature" in any case.
bool TextoAssinado(const QByteArray& xml)
{
    // The long s (U+017F) folds to "s" like the decoded search does; such a text takes that search.
    if (xml.contains("\xC5\xBF")) return XmlIsSigned(QString::fromUtf8(xml));
    // Lower-case pattern of 9 letters. ORing 0x20 into an ASCII letter lower-cases it, so
    // "<Signature" and "<SIGNATURE" both match. The name must start right after '<', and it
    // matches as a prefix.
    static constexpr char kTag[] = "signature";
    const char* d = xml.constData();
    const qsizetype n = xml.size();
    // A hit needs '<' plus 9 more bytes, so the scan stops once fewer than 10 remain.
    for (qsizetype i = 0; i + 10 <= n; ++i) {
        const char* lt = static_cast<const char*>(memchr(d + i, '<', size_t(n - i)));
        if (!lt || lt - d + 10 > n) break;
        // Jumps to the '<' just found; the loop's ++i then resumes the search after it.
        i = lt - d;
        qsizetype k = 0;
        while (k < 9 && (lt[1 + k] | 0x20) == kTag[k]) ++k;
        if (k == 9) return true;
    }
    return false;
}

// The signed group as written (start tag to end tag); empty when absent.
QByteArrayView GrupoInfNFe(const QByteArray& xml)
{
    // Takes the first start tag and the first end tag. 9 is the length of "</infNFe>", so start 10
    // and end 100 give a slice of 99 bytes ending on its '>'.
    const qsizetype ini = xml.indexOf("<infNFe");
    const qsizetype fim = xml.indexOf("</infNFe>");
    if (ini < 0 || fim < ini) return {};
    return QByteArrayView(xml).sliced(ini, fim + 9 - ini);
}

// An empty folder stays empty, so a bare file name that is joined to it stays relative.
QString ComDelimitador(QString pasta)
{
    pasta = pasta.trimmed();
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    return pasta;
}

}  // namespace

// The writer is built over this note's NFe, so each generation reads the current model. Defaults
// come from the configuration at creation; later configuration changes do not reach existing
// notes.
NotaFiscal::NotaFiscal(TRIRiNFe& owner) : m_owner(owner), m_writer(NFe)
{
    const TConfiguracoesNFe& c = owner.Configuracoes();
    NFe.Ide.tpNF = tnSaida;
    NFe.Ide.verProc = QStringLiteral("RIRiNFe");
    NFe.Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    NFe.Emit.EnderEmit.cPais = 1058;
    NFe.Emit.EnderEmit.nro = QStringLiteral("SEM NUMERO");
    NFe.Dest.EnderDest.xPais = QStringLiteral("BRASIL");
    NFe.Dest.EnderDest.cPais = 1058;
    NFe.Ide.modelo = c.Geral.ModeloDFCodigo();
    NFe.infNFe.Versao = c.Geral.VersaoDFNumero();
    NFe.Ide.tpAmb = c.WebServices.Ambiente;
    NFe.Ide.tpEmis = c.Geral.FormaEmissao;
}

NotaFiscal::~NotaFiscal() = default;

// Digits of the infNFe ID. This is the access key used for file names and key checks.
QString NotaFiscal::NumID() const { return OnlyNumber(NFe.infNFe.ID); }

// Three cases. A UTF-8 declaration keeps the bytes as they are. Any other declaration is dropped
// and the rest is recoded from windows-1252. No declaration takes the bytes as UTF-8. The last two
// get a fresh UTF-8 declaration.
void NotaFiscal::setXMLOriginal(const QByteArray& xml)
{
    const qsizetype decl = TamanhoDeclaracao(xml);
    if (decl > 0 && DeclaraUtf8(xml)) {
        m_xmlOriginal = xml;
    } else if (decl > 0) {
        // Another declared encoding is taken as the 8-bit code page of older exchange files.
        QStringDecoder cp1252("windows-1252");
        const QString texto = cp1252(QByteArrayView(xml).sliced(decl));
        m_xmlOriginal = kDeclaracaoUtf8 + texto.toUtf8();
    } else {
        m_xmlOriginal = kDeclaracaoUtf8 + xml;
    }
    // The signed text exists only while the text carries a signature. Otherwise it is cleared, so
    // XMLAssinado signs again.
    m_xmlAssinado = TextoAssinado(m_xmlOriginal) ? m_xmlOriginal : QByteArray();
}

// The options are copied from the configuration on every call, so configuration changes apply to
// the next generation.
void NotaFiscal::Gerar(bool comTxt)
{
    const TConfiguracoesNFe& c = m_owner.Configuracoes();
    TGeradorOpcoes& g = m_writer.Gerador().Opcoes();
    g.FormatoAlerta = c.Geral.FormatoAlerta;
    g.RetirarAcentos = c.Geral.RetirarAcentos;
    g.RetirarEspacos = c.Geral.RetirarEspacos;
    g.IdentarXML = c.Geral.IdentarXML;
    g.QuebraLinha = c.WebServices.QuebradeLinha;
    TNFeW::TGeradorOpcoes& w = m_writer.Opcoes();
    w.NormatizarMunicipios = c.Arquivos.NormatizarMunicipios;
    w.PathArquivoMunicipios = c.Arquivos.PathArquivoMunicipios;
    w.CamposFatObrigatorios = c.Geral.CamposFatObrigatorios;
    w.GerarTXTSimultaneamente = comTxt;
    m_writer.TimeZoneConf = c.WebServices.TimeZoneConf;
    m_writer.IdCSRT = c.RespTec.IdCSRT;
    m_writer.CSRT = c.RespTec.CSRT;
    m_writer.GerarXml();
    const std::string& xml = m_writer.Gerador().xml();
    // Replacing the original also resets the signed text through setXMLOriginal, according to
    // whether the new output contains a signature.
    setXMLOriginal(QByteArray(xml.data(), qsizetype(xml.size())));
    // The writer's alerts are kept for the message Validar raises.
    m_alertas = m_writer.Gerador().ListaDeAlertas().join(QLatin1Char('\n'));
}

QByteArray NotaFiscal::GerarXML() { return GerarXML(false); }

QString NotaFiscal::GerarTXT()
{
    // The TXT form comes from the same writing as the XML, so the two never disagree; a signed note
    // keeps a valid signature exactly as GerarXML keeps it.
    GerarXML(true);
    return m_writer.Gerador().ArquivoFormatoTXT();
}

// The computed name is stored before generating; only its extension is swapped. Example:
// ".../123-nfe.xml" gives completeBaseName "123-nfe" and so ".../123-nfe.txt".
bool NotaFiscal::GravarTXT(const QString& NomeArquivo, const QString& PathArquivo)
{
    m_nomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    const QString texto = GerarTXT();
    const QFileInfo fi(m_nomeArq);
    // The exchange file is single-byte, as the free issuing program reads it.
    return m_owner.Gravar(fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".txt"), texto.toLatin1());
}

// Copies taken before Gerar, so a failed re-signing can put the note's texts back as they were.
QByteArray NotaFiscal::GerarXML(bool comTxt)
{
    const QString idAnterior = NFe.infNFe.ID;
    const QByteArray originalAntes = m_xmlOriginal;
    const QByteArray assinadoAntes = m_xmlAssinado;
    const TSignature assinaturaAntes = NFe.signature;
    Gerar(comTxt);
    // A signed note whose signed group came out different would carry a stale signature (rejections
    // 297/298): it is signed again instead. When it cannot be signed, its texts stay as they were.
    if (!NFe.signature.SignatureValue.isEmpty()
        && (assinadoAntes.isEmpty() || GrupoInfNFe(assinadoAntes) != GrupoInfNFe(m_xmlOriginal))) {
        try {
            AssinarTexto();
        } catch (...) {
            m_xmlOriginal = originalAntes;
            m_xmlAssinado = assinadoAntes;
            NFe.signature = assinaturaAntes;
            throw;
        }
    }
    // A key change would leave the stored name on the old key, so the name is recomputed in the
    // same folder. This happens only when a name was already set.
    if (!m_nomeArq.isEmpty() && NFe.infNFe.ID != idAnterior)
        m_nomeArq = CalcularNomeArquivoCompleto(QString(), QFileInfo(m_nomeArq).path());
    return m_xmlOriginal;
}

void NotaFiscal::AssinarTexto()
{
    // The certificate is opened and checked before anything is generated: a wrong password, an
    // expired certificate or another company's certificate leaves the note as it was.
    if (!m_owner.OnAntesDeAssinar) m_owner.SSL().ValidarCNPJCertificado(NFe.Emit.CNPJCPF);
    else {
        m_owner.OnAntesDeAssinar();
        m_owner.SSL().CarregarCertificado();
    }
    // Nothing of a failed signing (or of a QR code that cannot be made) stays in the note.
    const QByteArray originalAntes = m_xmlOriginal;
    const QByteArray assinadoAntes = m_xmlAssinado;
    const TSignature assinaturaAntes = NFe.signature;
    const TinfNFeSupl suplAntes = NFe.infNFeSupl;
    try {
        // The old signature is cleared before generating, so the text handed to the signer carries
        // none.
        NFe.signature.Clear();
        Gerar();
        NFe.signature.Gerador().Opcoes().IdentarXML = m_owner.Configuracoes().Geral.IdentarXML;
        // Signs the infNFe group inside NFe and fills NFe.signature with the result.
        const QByteArray assinado = m_owner.SSL().Assinar(m_xmlOriginal, QStringLiteral("NFe"),
                                                          QStringLiteral("infNFe"), NFe.signature);
        m_xmlOriginal = assinado;
        m_xmlAssinado = assinado;
        // Only model 65 gets the QR code. Its failure lands in the catch below like a signing
        // failure.
        if (NFe.Ide.modelo == 65) CompletarQRCode();
    } catch (...) {
        m_xmlOriginal = originalAntes;
        m_xmlAssinado = assinadoAntes;
        NFe.signature = assinaturaAntes;
        NFe.infNFeSupl = suplAntes;
        throw;
    }
}

void NotaFiscal::CompletarQRCode()
{
    // The QR code carries the digest of the signature, so it is made after signing; the note is then
    // written again with its signature, and the signed group must come out exactly as it was signed.
    const QByteArray assinado = m_xmlAssinado;
    const TIde& i = NFe.Ide;
    // A foreign id, when present, takes the place of the digits of the receiver's CNPJ/CPF.
    const QString destinatario = NFe.Dest.idEstrangeiro.isEmpty() ? OnlyNumber(NFe.Dest.CNPJCPF).trimmed()
                                                                  : NFe.Dest.idEstrangeiro;
    NFe.infNFeSupl.qrCode = m_owner.GetURLQRCode(i.cUF, i.tpAmb, NumID(), destinatario, i.dEmi, NFe.Total.ICMSTot.vNF,
                                                 NFe.Total.ICMSTot.vICMS, NFe.signature.DigestValue, NFe.infNFe.Versao);
    // The small tolerance lets a stored 4.0 pass despite floating-point rounding. Only versions
    // from 4.00 up get urlChave.
    if (NFe.infNFe.Versao >= 4.0 - 1e-9)
        NFe.infNFeSupl.urlChave = m_owner.GetURLConsultaNFCe(i.cUF, i.tpAmb, NFe.infNFe.Versao);
    // Rewriting with the signature and supplement also resets the signed text through
    // setXMLOriginal.
    Gerar();
    // Throwing here sends AssinarTexto into its catch, which restores the texts, signature and
    // supplement.
    if (m_xmlAssinado.isEmpty() || GrupoInfNFe(m_xmlAssinado) != GrupoInfNFe(assinado))
        throw ERIRiNFeException(QStringLiteral("A NFC-e mudou ao receber o QR Code; a assinatura não foi mantida."));
}

void NotaFiscal::Assinar()
{
    AssinarTexto();
    const TArquivosConfNFe& a = m_owner.Configuracoes().Arquivos;
    // Saves only when every note is saved, not just processed ones. A computed name is used here
    // but not stored.
    if (a.Salvar && !a.SalvarApenasNFeProcessadas)
        m_owner.Gravar(m_nomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : m_nomeArq, m_xmlAssinado);
}

const QByteArray& NotaFiscal::XMLAssinado()
{
    // Signs once on first use; later calls return the same bytes until something clears the signed
    // text.
    if (m_xmlAssinado.isEmpty()) Assinar();
    return m_xmlAssinado;
}

QByteArray NotaFiscal::TextoParaValidar() const
{
    // The signed text is preferred. The NFe group is cut out with its namespace, so a wrapper such
    // as nfeProc is not validated.
    const QByteArray& texto = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    return ExtractGroupWithNamespace(QString::fromUtf8(texto), QStringLiteral("NFe"),
                                     QString::fromLatin1(kNFeNamespace))
        .toUtf8();
}

void NotaFiscal::Validar()
{
    const QByteArray xml = TextoParaValidar();
    QString erro;
    bool ok = false;
    if (xml.isEmpty()) erro = QStringLiteral("NFe não encontrada no XML");
    else ok = TDFeSSL::Validar(xml, m_owner.GerarNomeArqSchema(NFe.infNFe.Versao), erro);
    if (ok) return;
    // Both messages are kept for later reading. The short one has the note number and the writer's
    // alerts; the full one adds the schema error. ExibirErroSchema picks which one is thrown.
    m_erroValidacao = QStringLiteral("Falha na validação dos dados da nota: ") + QString::number(NFe.Ide.nNF)
                      + QStringLiteral("\r\n") + m_alertas;
    m_erroValidacaoCompleto = m_erroValidacao + QStringLiteral("\r\n") + erro;
    throw ERIRiNFeException(m_owner.Configuracoes().Geral.ExibirErroSchema ? m_erroValidacaoCompleto
                                                                          : m_erroValidacao);
}

bool NotaFiscal::VerificarAssinatura()
{
    const QByteArray xml = TextoParaValidar();
    // Starts as the not-found text, so an empty extraction reports it; otherwise the verifier sets
    // erro. Failure returns false with the message in m_erroValidacao instead of throwing.
    QString erro = QStringLiteral("NFe não encontrada no XML");
    if (!xml.isEmpty() && TDFeSSL::VerificarAssinatura(xml, erro, QStringLiteral("infNFe"))) return true;
    m_erroValidacao = QStringLiteral("Falha na validação da assinatura da nota: ") + QString::number(NFe.Ide.nNF)
                      + QStringLiteral("\r\n") + erro;
    return false;
}

bool NotaFiscal::LerXML(const QByteArray& AXML)
{
    setXMLOriginal(AXML);
    QString texto = QString::fromUtf8(m_xmlOriginal);
    // The model reader gets the text without the NF-e default namespace attribute. m_xmlOriginal
    // keeps it.
    texto.remove(QStringLiteral(" xmlns=\"") + QString::fromLatin1(kNFeNamespace) + QLatin1Char('"'));
    NFe.SetXMLString(texto);
    return true;
}

QString NotaFiscal::CalcularNomeArquivo() const
{
    const QString id = NumID();
    // No digits in the ID means no name, e.g. a note never generated; that raises an error.
    if (id.isEmpty()) throw ERIRiNFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return id + QStringLiteral("-nfe.xml");
}

QString NotaFiscal::CalcularPathArquivo() const
{
    const TArquivosConfNFe& a = m_owner.Configuracoes().Arquivos;
    // EmissaoPathNFe picks the emission date over the current time for the dated folder.
    const QDateTime data = a.EmissaoPathNFe ? NFe.Ide.dEmi : QDateTime::currentDateTime();
    return ComDelimitador(a.GetPathNFe(data, NFe.Emit.CNPJCPF, NFe.Emit.IE, NFe.Ide.modelo));
}

QString NotaFiscal::CalcularNomeArquivoCompleto(QString NomeArquivo, QString PathArquivo)
{
    if (NomeArquivo.isEmpty()) NomeArquivo = CalcularNomeArquivo();
    // QFileInfo("x.xml").path() is ".", so only a real folder in the name counts. "dir/x.xml" with
    // path "/out" gives "dir/x.xml"; "x.xml" with an empty path gets the computed folder.
    if (!QFileInfo(NomeArquivo).path().isEmpty() && QFileInfo(NomeArquivo).path() != QLatin1String("."))
        PathArquivo.clear();
    else if (PathArquivo.trimmed().isEmpty())
        PathArquivo = CalcularPathArquivo();
    else
        PathArquivo = ComDelimitador(PathArquivo);
    return PathArquivo + NomeArquivo;
}

bool NotaFiscal::GravarXML(const QString& NomeArquivo, const QString& PathArquivo)
{
    // Generates first when the note has no text yet. The stored name is then used by later
    // regeneration and by TXT saving.
    if (m_xmlOriginal.isEmpty()) GerarXML();
    m_nomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return m_owner.Gravar(m_nomeArq, m_xmlOriginal);
}

bool NotaFiscal::ValidarConcatChave() const
{
    const QString k = NumID();
    // Positions 0 to 42 are compared: cUF 2, year 2, month 2, CNPJ 14, model 2, series 3, number
    // 9, emission form 1, cNF 8. Those add up to 43, so the final check digit is not compared.
    if (k.size() < 43) return false;
    const TIde& i = NFe.Ide;
    const auto n = [](int v, int w) { return QStringLiteral("%1").arg(v, w, 10, QLatin1Char('0')); };
    return k.mid(0, 2) == n(i.cUF, 2) && k.mid(2, 2) == i.dEmi.toString(QStringLiteral("yyyy")).right(2)
           && k.mid(4, 2) == i.dEmi.toString(QStringLiteral("MM"))
           && k.mid(6, 14) == OnlyNumber(NFe.Emit.CNPJCPF).rightJustified(14, QLatin1Char('0'))
           && k.mid(20, 2) == n(i.modelo, 2) && k.mid(22, 3) == n(i.serie, 3) && k.mid(25, 9) == n(i.nNF, 9)
           && k.mid(34, 1) == QString::number(int(i.tpEmis) + 1) && k.mid(35, 8) == n(i.cNF, 8);
}

bool NotaFiscal::ValidarRegrasdeNegocios()
{
    const TConfiguracoesNFe& c = m_owner.Configuracoes();
    // Rules are checked against the current time in the configured state's time zone, and the key
    // check result goes with them.
    const QDateTime agora = NowInStateTimeZone(c.WebServices.TimeZoneConf, c.WebServices.UF());
    return ValidarRegrasNFe(NFe, c, agora, ValidarConcatChave(), m_erroRegrasdeNegocios);
}

bool NotaFiscal::LerArqIni(const QString& AIniString)
{
    const QString texto = CarregarTextoIni(AIniString);
    const TConfiguracoesNFe& c = m_owner.Configuracoes();
    // Defaults for the INI reader come from the configuration.
    PadroesIniNFe padroes;
    padroes.versao = c.Geral.VersaoDFNumero();
    padroes.tpAmb = c.WebServices.Ambiente;
    padroes.tpEmis = c.Geral.FormaEmissao;
    // A copy of the model, so a generation failure leaves NFe as it was before reading.
    const TNFe antes = NFe;
    LerNFeIni(texto, NFe, padroes);
    try {
        GerarXML();
    } catch (...) {
        NFe = antes;
        throw;
    }
    return true;
}

QString NotaFiscal::GerarNFeIni()
{
    // A note without a valid access key cannot be written as INI.
    if (!ValidateAccessKey(NFe.infNFe.ID))
        throw ERIRiNFeException(m_owner.Configuracoes().Geral.NomeModelo() + QStringLiteral(" Inconsistente para gerar INI. Chave Inválida."));
    return GerarNFeIniTexto(NFe);
}

bool TNotasFiscais::LoadFromIni(const QString& AIniString)
{
    // Added before reading and removed again on failure, so a bad INI leaves the list unchanged. A
    // return without a throw is always true.
    m_notas.push_back(std::make_unique<NotaFiscal>(m_owner));
    try {
        m_notas.back()->LerArqIni(AIniString);
    } catch (...) {
        m_notas.pop_back();
        throw;
    }
    return Count() > 0;
}

QString TNotasFiscais::GerarIni()
{
    // Only the first note is written; an empty list gives an empty text.
    return m_notas.empty() ? QString() : m_notas.front()->GerarNFeIni();
}

NotaFiscal& TNotasFiscais::Add()
{
    m_notas.push_back(std::make_unique<NotaFiscal>(m_owner));
    return *m_notas.back();
}

void TNotasFiscais::GerarNFe()
{
    // Stops at the first exception; notes before it already hold their new texts.
    for (auto& n : m_notas) n->GerarXML();
}

void TNotasFiscais::Assinar()
{
    // Each note saves its signed file as Assinar allows; a failure stops the rest.
    for (auto& n : m_notas) n->Assinar();
}

void TNotasFiscais::Validar()
{
    for (auto& n : m_notas) n->Validar();
}

bool TNotasFiscais::VerificarAssinatura(QString& Erros)
{
    Erros.clear();
    // An empty list fails with a message naming the configured model.
    if (m_notas.empty()) {
        Erros = QStringLiteral("Nenhuma ") + m_owner.Configuracoes().Geral.NomeModelo() + QStringLiteral(" carregada");
        return false;
    }
    bool ok = true;
    for (auto& n : m_notas) {
        if (n->VerificarAssinatura()) continue;
        ok = false;
        Erros += n->ErroValidacao() + QStringLiteral("\r\n");
    }
    return ok;
}

bool TNotasFiscais::ValidarRegrasdeNegocios(QString& Erros)
{
    Erros.clear();
    bool ok = true;
    for (auto& n : m_notas) {
        if (n->ValidarRegrasdeNegocios()) continue;
        ok = false;
        // Each distinct message is added once. Duplicates are found by substring search over
        // everything collected so far.
        if (!Erros.contains(n->ErroRegrasdeNegocios())) Erros += n->ErroRegrasdeNegocios() + QStringLiteral("\r\n");
    }
    return ok;
}

bool TNotasFiscais::GravarXML(const QString& APathNomeArquivo)
{
    const QFileInfo fi(APathNomeArquivo);
    // "/out/a.xml" gives name "a.xml" and folder "/out". A name without '/' gets an empty folder
    // and so the computed one. Writing stops at the first failure.
    const QString nome = APathNomeArquivo.isEmpty() ? QString() : fi.fileName();
    const QString pasta = APathNomeArquivo.isEmpty() || !APathNomeArquivo.contains(QLatin1Char('/')) ? QString() : fi.path();
    bool ok = true;
    for (auto& n : m_notas) {
        if (!ok) break;
        ok = n->GravarXML(nome, pasta);
    }
    return ok;
}

bool TNotasFiscais::GravarTXT(const QString& APathNomeArquivo)
{
    if (m_notas.empty()) return false;
    // The header line carries the note count, followed by each note's non-empty TXT. Lines end in
    // CRLF and are written as Latin-1.
    QStringList entradas{QStringLiteral("NOTA FISCAL|") + QString::number(Count())};
    for (auto& n : m_notas) {
        const QString t = n->GerarTXT();
        if (!t.isEmpty()) entradas << t;
    }
    QString nome = APathNomeArquivo;
    if (nome.isEmpty()) {
        QString pasta = m_owner.Configuracoes().Arquivos.PathSalvar.trimmed();
        if (pasta.isEmpty()) pasta = QDir::currentPath();
        // With no name given, "NFe.TXT" goes to PathSalvar, or to the current folder when that is
        // empty.
        nome = pasta + (pasta.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + QStringLiteral("NFe.TXT");
    }
    return m_owner.Gravar(nome, (entradas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

bool TNotasFiscais::LoadFromString(const QByteArray& AXMLString, bool AGerarNFe)
{
    QByteArray buffer = AXMLString;
    // Only a UTF-8 declaration is stripped. Any other one stays on the first document, which
    // setXMLOriginal then recodes.
    if (DeclaraUtf8(buffer)) buffer.remove(0, TamanhoDeclaracao(buffer));
    // Documents are cut out as bytes: their text reaches the note exactly as it was signed.
    while (buffer.contains("</NFe>")) {
        // Each pass cuts through the first closing tag, trying nfeProc, then procNFe, then NFe.
        // Example: "<nfeProc><NFe>…</NFe></nfeProc><NFe>…</NFe>" yields the wrapped note, then the
        // bare one. Text after the last "</NFe>" is dropped.
        qsizetype fim = buffer.indexOf("</nfeProc>");
        QByteArray fecho = "</nfeProc>";
        if (fim < 0) {
            fim = buffer.indexOf("</procNFe>");
            fecho = "</procNFe>";
        }
        if (fim < 0) {
            fim = buffer.indexOf("</NFe>");
            fecho = "</NFe>";
        }
        const QByteArray documento = buffer.left(fim + fecho.size()).trimmed();
        buffer = buffer.mid(fim + fecho.size()).trimmed();
        NotaFiscal& n = Add();
        n.LerXML(documento);
        // Regenerating rewrites the text from the model read, re-signing a signed note whose group
        // changed.
        if (AGerarNFe) n.GerarXML();
    }
    return !m_notas.empty();
}

bool TNotasFiscais::LoadFromFile(const QString& CaminhoArquivo, bool AGerarNFe)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ERIRiNFeException(QStringLiteral("Arquivo não encontrado: ") + CaminhoArquivo);
    QByteArray texto = f.readAll();
    // A file without "<?" and "?>" gets a UTF-8 declaration before it is split.
    if (!texto.contains("<?") || !texto.contains("?>")) texto.prepend(kDeclaracaoUtf8);
    const size_t antes = m_notas.size();
    if (!LoadFromString(texto, AGerarNFe)) return false;
    // Only notes added by this call get the file's path; notes loaded earlier keep theirs.
    for (size_t i = antes; i < m_notas.size(); ++i) m_notas[i]->setNomeArq(CaminhoArquivo);
    return true;
}

}  // namespace zc::fiscal::nfe

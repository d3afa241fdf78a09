// Printing, PDF and e-mail of the documents: the DANFE (or the consumer receipt) chosen from the
// machine's and the company's settings, the PDF beside the note and the e-mail of the XML and PDF.
#include "invoicing/FrmNFE.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "fiscal/danfe/ImprimirCupom.h"
#include "fiscal/danfe/ImprimirDanfe.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinterInfo>

#include <optional>

namespace zc::invoicing {

using namespace zc::fiscal::nfe;

namespace {

const QString kTituloImpressao = QStringLiteral("Nota Fiscal Eletrônica");

// Company and machine settings of the prints.
struct ConfImpressao {
    int MOD_DANFE = 0, DECIMAISPRUNITDANFE = 2;
    bool DANFE_SIMPLIFICADO = false;
    QString TIMBRENFE, SITE, EMAIL, NOME, TELCOM;
    QString MCUPOM, IMPRNF, IMPETIQ, IMPRCONSUMIDOR;
    bool MINIIMPCONSUMIDOR = false;
    // The consumer printer's roll: width in layout units, margins in millimetres (null: not set).
    int LARGURABOBINAIMP = 0;
    QVariant MARGEMTOPOIMP, MARGEMFUNDOIMP, MARGEMESQUERDAIMP, MARGEMDIREITAIMP;
};

ConfImpressao lerConfImpressao(core::AppContext& ctx)
{
    ConfImpressao c;
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    db::Query e(db, QStringLiteral("SELECT mod_danfe, decimaisprunitdanfe, danfe_simplificado, timbrenfe, site, email, "
                                   "nome, telcom FROM empresa WHERE filial = :f"));
    e.bind(QStringLiteral(":f"), s.vFilial).exec();
    if (e.next()) {
        c.MOD_DANFE = e.toInt(QStringLiteral("mod_danfe"));
        const int casas = e.toInt(QStringLiteral("decimaisprunitdanfe"));
        c.DECIMAISPRUNITDANFE = casas > 0 ? casas : 2;
        c.DANFE_SIMPLIFICADO = e.toInt(QStringLiteral("danfe_simplificado")) != 0;
        c.TIMBRENFE = e.str(QStringLiteral("timbrenfe")).trimmed();
        c.SITE = e.str(QStringLiteral("site")).trimmed();
        c.EMAIL = e.str(QStringLiteral("email")).trimmed();
        c.NOME = e.str(QStringLiteral("nome")).trimmed();
        c.TELCOM = e.str(QStringLiteral("telcom")).trimmed();
    }
    db::Query m(db, QStringLiteral("SELECT mcupom, imprnf, impetiq, imprconsumidor, miniimpconsumidor, largurabobinaimp, "
                                   "margemtopoimp, margemfundoimp, margemesquerdaimp, margemdireitaimp FROM cfg "
                                   "WHERE nrohd = :h AND filial = :f"));
    m.bind(QStringLiteral(":h"), s.machineKey()).bind(QStringLiteral(":f"), s.vFilial).exec();
    if (m.next()) {
        c.MCUPOM = m.str(QStringLiteral("mcupom")).trimmed();
        c.IMPRNF = m.str(QStringLiteral("imprnf")).trimmed();
        c.IMPETIQ = m.str(QStringLiteral("impetiq")).trimmed();
        c.IMPRCONSUMIDOR = m.str(QStringLiteral("imprconsumidor")).trimmed();
        c.MINIIMPCONSUMIDOR = m.toInt(QStringLiteral("miniimpconsumidor")) != 0;
        c.LARGURABOBINAIMP = m.toInt(QStringLiteral("largurabobinaimp"));
        c.MARGEMTOPOIMP = m.value(QStringLiteral("margemtopoimp"));
        c.MARGEMFUNDOIMP = m.value(QStringLiteral("margemfundoimp"));
        c.MARGEMESQUERDAIMP = m.value(QStringLiteral("margemesquerdaimp"));
        c.MARGEMDIREITAIMP = m.value(QStringLiteral("margemdireitaimp"));
    }
    return c;
}

struct CursorImpressao {
    bool ativo = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    CursorImpressao()
    {
        if (ativo) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CursorImpressao()
    {
        if (ativo) QGuiApplication::restoreOverrideCursor();
    }
};

// The note of a file as the DANFE reads it; none when the file cannot be read or is no note.
std::optional<fiscal::xml::TNFe> lerNotaImpressao(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    try {
        return fiscal::danfe::LerNotaParaDanfe(f.readAll());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// Picks `danfeAtivo` and `impressoraAtiva` from the note type. "NE" is the NF-e. "NC" is the
// NFC-e. Any other type, such as "CE", gets the extract. Only the extract branch can return false:
// that happens when the machine has neither a receipt model (`MCUPOM`) nor a consumer printer. The
// message is shown only when `MostraMsg` is set and `interacao` exists.
bool TFrmNFE::AtivarImpressora(const QString& TpNF, const QString& Operacao)
{
    const ConfImpressao c = lerConfImpressao(m_ctx);
    bool ok = true;
    if (TpNF == QLatin1String("NE")) {
        // The simplified DANFE needs both an online sale and the company flag, and it goes to the
        // label printer.
        if (m_ctx.session().VendaOnLine && c.DANFE_SIMPLIFICADO) {
            danfeAtivo = Danfe::Simplificado;
            impressoraAtiva = c.IMPETIQ;
        } else if (c.MOD_DANFE == 0 || Operacao != QLatin1String("Nota")) {
            danfeAtivo = Danfe::Modelo;
            impressoraAtiva = c.IMPRNF;
        } else {
            danfeAtivo = Danfe::Retrato;
            impressoraAtiva = c.IMPRNF;
        }
    } else if (TpNF == QLatin1String("NC")) {
        if (!c.MCUPOM.isEmpty()) {
            // The receipt printer of the machine (model and port from its settings); the printer is
            // opened by the print itself, which reports a printer that cannot be activated.
            danfeAtivo = Danfe::NFCePos;
            impressoraAtiva = c.MCUPOM;
        } else if (c.MINIIMPCONSUMIDOR) {
            danfeAtivo = Danfe::NFCeModelo;
            impressoraAtiva = c.IMPRCONSUMIDOR;
        } else {
            danfeAtivo = Danfe::NFCeA4;
            impressoraAtiva = c.IMPRNF;
        }
    } else {
        // For example, an empty `MCUPOM` with a consumer printer set gives `ExtratoRelatorio` and
        // ok is true. If both are empty, ok is false.
        danfeAtivo = c.MCUPOM.isEmpty() ? Danfe::ExtratoRelatorio : Danfe::ExtratoPos;
        impressoraAtiva = c.IMPRCONSUMIDOR;
        ok = !c.MCUPOM.isEmpty() || !c.IMPRCONSUMIDOR.isEmpty();
    }
    if (!ok && MostraMsg && interacao)
        interacao->inform(QStringLiteral("Atenção!"), QStringLiteral("Ocorreu um problema ao ativar a mini-impressora. Verifique"),
                          core::Interaction::Icon::Error);
    return ok;
}

// Returns true, and switches to `Retrato`, exactly in the case where `AtivarImpressora` picks
// `Simplificado`. It must run after `AtivarImpressora`, because it overwrites `danfeAtivo`.
// `EnviarEmail` uses its true result to rebuild the mailed PDF.
bool TFrmNFE::GerarPDFNormal()
{
    const ConfImpressao c = lerConfImpressao(m_ctx);
    if (!(m_ctx.session().VendaOnLine && c.DANFE_SIMPLIFICADO)) return false;
    // The mailed PDF is the full DANFE, not the label of the simplified print.
    danfeAtivo = Danfe::Retrato;
    return true;
}

namespace {

// Maps the chosen DANFE to a layout and copies the company settings into the options. `Modelo`,
// `ExtratoRelatorio` and `ExtratoPos` all fall to the model layout. Preview is always off. The
// printer is not set here: `ImprimirNFe` sets it afterwards, while `CriarPDF` and `EnviarEmail`
// leave the options' own default.
fiscal::danfe::DanfeImpressao opcoesDanfe(TFrmNFE::Danfe d, const ConfImpressao& c, const QString& pasta,
                                          const QString& usuario, bool cancelada, TRIRiNFe* componente)
{
    using Leiaute = fiscal::danfe::DanfeImpressao::Leiaute;
    fiscal::danfe::DanfeImpressao op;
    switch (d) {
    case TFrmNFE::Danfe::Retrato: op.leiaute = Leiaute::Retrato; break;
    case TFrmNFE::Danfe::Simplificado: op.leiaute = Leiaute::Simplificado; break;
    // The consumer printer takes the DANFCe on its receipt roll, sized by the machine's settings.
    case TFrmNFE::Danfe::NFCeModelo: {
        op.leiaute = Leiaute::NFCeBobina;
        op.larguraBobina = c.LARGURABOBINAIMP;
        // -1 marks a margin that is not set. For example, a null top margin gives -1.0 and a
        // stored 5 gives 5.0.
        const auto mm = [](const QVariant& v) { return v.isNull() ? -1.0 : v.toDouble(); };
        op.margemSuperior = mm(c.MARGEMTOPOIMP);
        op.margemInferior = mm(c.MARGEMFUNDOIMP);
        op.margemEsquerda = mm(c.MARGEMESQUERDAIMP);
        op.margemDireita = mm(c.MARGEMDIREITAIMP);
        break;
    }
    // The receipt printer prints bytes of its own; the PDF of such a note is the DANFCe on A4.
    case TFrmNFE::Danfe::NFCeA4:
    case TFrmNFE::Danfe::NFCePos: op.leiaute = Leiaute::NFCeA4; break;
    default: op.leiaute = Leiaute::Modelo; break;
    }
    op.pastaPDF = pasta;
    op.logo = c.TIMBRENFE;
    op.usuario = usuario;
    op.site = c.SITE;
    op.email = c.EMAIL;
    op.cancelada = cancelada;
    op.casasValorUnitario = c.DECIMAISPRUNITDANFE;
    op.preview = false;
    op.componenteNFe = componente;
    return op;
}

}  // namespace

// The steps run in a fixed order: clear `ArquivoPDF`, configure the component, choose the printer,
// read the XML, write the PDF, then print. Because the PDF is written before any printing,
// `ArquivoPDF` holds its path even after a printed note. The result of `AtivarImpressora` is
// ignored. False comes only from an XML that cannot be read.
bool TFrmNFE::ImprimirNFe(const QString& TpNF, const QString& XML, bool Cancelada)
{
    ArquivoPDF.clear();
    ConfiguraNFe(TpNF, QStringLiteral("Nota"), m_ctx.clock().pegaDataHora());
    // Must come before `opcoesDanfe`, which reads `danfeAtivo`, and before `op.impressora`, which
    // takes `impressoraAtiva`.
    AtivarImpressora(TpNF, QStringLiteral("Nota"));
    const std::optional<fiscal::xml::TNFe> lida = lerNotaImpressao(XML);
    if (!lida) {
        if (interacao)
            interacao->inform(kTituloImpressao, QStringLiteral("Não foi possível carregar a nota fiscal eletrônica"),
                              core::Interaction::Icon::Error);
        return false;
    }
    const fiscal::xml::TNFe& nota = *lida;
    // The wait cursor stays until the function returns, on the receipt path too.
    CursorImpressao espera;
    const ConfImpressao c = lerConfImpressao(m_ctx);
    fiscal::danfe::DanfeImpressao op =
        opcoesDanfe(danfeAtivo, c, caminhoXML, m_ctx.session().vUsuario, Cancelada, &RIRiNFe());
    op.impressora = impressoraAtiva;
    // The PDF goes to the folder held in `caminhoXML`, and its path is kept for the caller.
    ArquivoPDF = fiscal::danfe::GerarPdfDanfe(nota, op);
    if (danfeAtivo == Danfe::NFCePos) {
        // The machine's receipt printer: the receipt's own bytes, not a page.
        fiscal::danfe::CupomOpcoes cupom;
        cupom.cfg = fiscal::danfe::LerCupomConfig(m_ctx.db(), m_ctx.session().machineKey(), m_ctx.session().vFilial);
        cupom.site = c.SITE;
        cupom.casasValorUnitario = c.DECIMAISPRUNITDANFE;
        cupom.componente = &RIRiNFe();
        // A set `cupomDestino` replaces the destination that `CupomOpcoes` would otherwise use.
        if (cupomDestino) cupom.destino = cupomDestino;
        fiscal::danfe::ImprimirCupomNFCe(nota, cupom);
        return true;
    }
    // A workstation with no printer at all keeps the PDF only; a named printer that is missing is an
    // error the caller reports.
    if (impressoraAtiva.isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) return true;
    auto componente = fiscal::danfe::CriarComponenteDanfe(op);
    // No print setup dialog is shown before printing.
    componente->MostraSetup = false;
    componente->ImprimirDANFE(&nota);
    return true;
}

// Takes the same first steps as `ImprimirNFe` but stops at the PDF and never marks it cancelled.
// An unreadable XML is turned into an exception, so every failure ends in one message and false.
// Success means `GerarPdfDanfe` returned a non-empty path.
bool TFrmNFE::CriarPDF(const QString& TpNF, const QString& XML)
{
    ArquivoPDF.clear();
    try {
        ConfiguraNFe(TpNF, QStringLiteral("Nota"), m_ctx.clock().pegaDataHora());
        AtivarImpressora(TpNF, QStringLiteral("Nota"));
        const std::optional<fiscal::xml::TNFe> nota = lerNotaImpressao(XML);
        if (!nota) throw ERIRiNFeException(XML);
        ArquivoPDF = fiscal::danfe::GerarPdfDanfe(
            *nota, opcoesDanfe(danfeAtivo, lerConfImpressao(m_ctx), caminhoXML, m_ctx.session().vUsuario, false,
                               &RIRiNFe()));
        return !ArquivoPDF.isEmpty();
    } catch (const std::exception&) {
        if (interacao)
            interacao->inform(kTituloImpressao, QStringLiteral("Não foi possível imprimir a nota fiscal eletrônica"),
                              core::Interaction::Icon::Error);
        return false;
    }
}

// Checks that the XML exists and finds the PDF beside it. For NF-e and NFC-e it reads the note,
// rebuilds the PDF when needed and derives the adjustment flag from the first item's CFOP. It then
// hands an `EmailDocumentoFiscal` to `FormularioEmail`. Each failure returns false, and the
// message is shown only when `MostraMsg` is set.
bool TFrmNFE::EnviarEmail(const QString& TpNF, const QString& XML, const QString& email, const QString& NF,
                          const QString& Serie, const QString& EmailTransp, const QString& Nome, const QString& FJ,
                          bool Cancelada)
{
    auto aviso = [this](const QString& titulo, const QString& texto) {
        if (MostraMsg && interacao) interacao->inform(titulo, texto, core::Interaction::Icon::Error);
    };
    if (!QFileInfo::exists(XML)) {
        aviso(QStringLiteral("Docto Fiscal Eletrônico"),
              QStringLiteral("Arquivo XML não encontrado:\r") + XML + QStringLiteral("\rVerifique!"));
        return false;
    }
    // "<key>-nfe.xml" pairs with "<key>-nfe.PDF"; the DANFE layer writes the same name in lower case,
    // and file names are case-sensitive here, so the PDF is looked for under both.
    const QString base = XML.left(XML.size() - 3);
    QString pdf = base + QStringLiteral("PDF");
    if (!QFileInfo::exists(pdf) && QFileInfo::exists(base + QStringLiteral("pdf"))) pdf = base + QStringLiteral("pdf");
    ConfiguraNFe(TpNF, QStringLiteral("Nota"), m_ctx.clock().pegaDataHora());
    // "NE" gives NF-e, "CE" gives CF-e, and every other type, "NC" included, gives NFC-e.
    const QString rotulo = TpNF == QLatin1String("NE")   ? QStringLiteral("NF-e")
                           : TpNF == QLatin1String("CE") ? QStringLiteral("CF-e")
                                                         : QStringLiteral("NFC-e");
    // "N" stays for a CF-e and for a note with no items.
    QString acerto = QStringLiteral("N");
    if (TpNF != QLatin1String("CE")) {
        const std::optional<fiscal::xml::TNFe> lida = lerNotaImpressao(XML);
        if (!lida) {
            aviso(rotulo, QStringLiteral("Arquivo XML não foi carregado."));
            return false;
        }
        const fiscal::xml::TNFe& nota = *lida;
        AtivarImpressora(TpNF, QStringLiteral("Nota"));
        // The PDF is rebuilt when it is missing, when the print would be the simplified label, or
        // when the note is cancelled so the mark appears. Evaluation stops at the first true test,
        // so `GerarPDFNormal` runs only when the PDF already exists.
        if (!QFileInfo::exists(pdf) || GerarPDFNormal() || Cancelada) {
            // Uses the note's emission date, or the current time when the date is not valid.
            DefineCaminho(nota.Ide.dEmi.isValid() ? nota.Ide.dEmi : m_ctx.clock().pegaDataHora());
            try {
                // The PDF is written into the XML's own folder. Errors are swallowed here, and the
                // existence check below decides the outcome.
                const QString gerado = fiscal::danfe::GerarPdfDanfe(
                    nota, opcoesDanfe(danfeAtivo, lerConfImpressao(m_ctx), QFileInfo(XML).absolutePath(),
                                      m_ctx.session().vUsuario, Cancelada, &RIRiNFe()));
                // The path the generator reports replaces the one that was looked for.
                if (!gerado.isEmpty()) pdf = gerado;
            } catch (const std::exception&) {
            }
            if (!QFileInfo::exists(pdf)) {
                aviso(rotulo, QStringLiteral("Arquivo PDF não gerado."));
                return false;
            }
        }
        if (nota.Det.Count() > 0) {
            // Drops the CFOP's first digit. For example, 5119 gives "119", which starts with "11",
            // so the flag is "S". 6919 gives "919", also "S". 5102 gives "102", so "N".
            const QString cauda = QString::number(nota.Det[0].Prod.CFOP.toInt()).mid(1, 3);
            acerto = cauda.startsWith(QLatin1String("11")) || cauda == QLatin1String("919") ? QStringLiteral("S")
                                                                                            : QStringLiteral("N");
        }
    } else if (!QFileInfo::exists(pdf)) {
        // The CF-e extract belongs to the SAT documents, not part of this program yet.
        aviso(rotulo, QStringLiteral("Arquivo PDF não gerado."));
        return false;
    }
    // `FormularioEmail` is a callable; when it is unset, no mail can be sent.
    if (!FormularioEmail) {
        aviso(rotulo, QStringLiteral("Envio de e-mail não configurado"));
        return false;
    }
    CursorImpressao espera;
    // The session's operation stays "Outras" after this function returns.
    m_ctx.session().Op = QStringLiteral("Outras");
    EmailDocumentoFiscal e;
    e.DocFiscal = rotulo;
    e.NF = NF;
    e.Serie = Serie;
    e.XML = XML;
    e.PDF = pdf;
    e.Acerto = acerto;
    e.FJ = FJ;
    e.LblOp = rotulo + QLatin1Char(':');
    e.LblDescricao = NF + QStringLiteral(" - ") + Nome;
    e.Emailto = email;
    e.CopiaTo = EmailTransp;
    // The subject reads, for example, "NF-e 123 - " followed by the company name as it is read at
    // this moment.
    e.EdAssunto = rotulo + QLatin1Char(' ') + NF + QStringLiteral(" - ") + lerConfImpressao(m_ctx).NOME;
    e.MostraMsg = MostraMsg;
    // An exception from the mail form becomes false, with no message.
    try {
        return FormularioEmail(e);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zc::invoicing

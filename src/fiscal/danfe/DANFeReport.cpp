/*
 * The shared base of the DANFE reports. It holds the text helpers the concrete layouts use to fill
 * their fields: masks for CNPJ/CPF, CEP, phones and dates, and product and additional-information
 * lines. It also sends a finished document to the preview or a printer and builds PDF file names.
 * When the linked RIRiNFe component is set, it supplies the QR code, the query URL, the line-break
 * marker and the file paths; without it, callbacks or fixed defaults stand in. The print entry
 * points throw here until a layout class overrides them.
 */
#include "fiscal/danfe/DANFeReport.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"

#include "core/forms/FrmPreview.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QFileInfo>

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

// Keeps only the characters QChar counts as digits, in order; for example "12.345-6" gives
// "123456".
QString SoDigitos(const QString& texto) {
    QString s;
    s.reserve(texto.size());
    for (const QChar c : texto)
        if (c.isDigit()) s += c;
    return s;
}

// Exactly 14 digits get the CNPJ mask. Any other count is treated as a CPF: cut to its first 11
// digits or left-padded with zeros. For example "123" becomes "00000000123", which prints
// "000.000.001-23".
QString MascaraCNPJCPF(const QString& documento) {
    const QString d = SoDigitos(documento);
    if (d.isEmpty()) return {};
    if (d.size() == 14)
        return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
    const QString c = d.size() > 11 ? d.left(11) : d.rightJustified(11, u'0');
    return c.mid(0, 3) + u'.' + c.mid(3, 3) + u'.' + c.mid(6, 3) + u'-' + c.mid(9, 2);
}

// Zero or a negative value gives an empty string. Up to five digits are taken as the leading part
// and padded with zeros on the right; six or seven digits are padded on the left. For example 1310
// gives "01310" then "01310000", printed "01310-000"; 123456 gives "00123-456".
QString FormatarCEP(int cep) {
    if (cep <= 0) return {};
    QString d = QString::number(cep);
    if (d.size() < 5) d = d.rightJustified(5, u'0');
    if (d.size() == 5) d = d.leftJustified(8, u'0');
    else d = d.rightJustified(8, u'0');
    return d.left(5) + u'-' + d.mid(5, 3);
}

// Leading zeros are stripped, and past 12 digits the zeros after the first two digits are stripped
// too. The digit count then picks the picture. For example "0800 123 4567" leaves ten digits
// "8001234567"; the raw text starts with 0 and digits 2-3 are "00", so the 11-mark picture is used
// and the spare mark takes "0": "0800-123-4567".
QString FormatarFone(const QString& fone) {
    const QString todos = SoDigitos(fone);
    QString d = todos;
    while (d.startsWith(u'0')) d.remove(0, 1);
    if (d.isEmpty()) return {};
    if (d.size() > 12) {
        QString resto = d.mid(2);
        while (resto.startsWith(u'0')) resto.remove(0, 1);
        d = d.left(2) + resto;
    }
    QString picture;
    switch (d.size()) {
    case 9: picture = QStringLiteral("*****-****"); break;
    case 10:
        picture = (todos.startsWith(u'0') && d.mid(1, 2) == QLatin1String("00")) ? QStringLiteral("****-***-****")
                                                                              : QStringLiteral("(**)****-****");
        break;
    case 11: picture = QStringLiteral("(**)*****-****"); break;
    case 12: picture = QStringLiteral("+**(**)****-****"); break;
    // Fewer than nine digits use the local picture, so "1234567" prints "0123-4567". Thirteen or
    // more use the 13-mark international picture.
    default: picture = d.size() < 9 ? QStringLiteral("****-****") : QStringLiteral("+**(**)*****-****"); break;
    }
    // The digits fill the marks from the right; a mark left over takes "0".
    qsizetype k = d.size() - 1;
    for (qsizetype i = picture.size() - 1; i >= 0; --i) {
        if (picture[i] != u'*') continue;
        picture[i] = k >= 0 ? d[k--] : u'0';
    }
    return picture;
}

// An invalid date prints as an empty string rather than a placeholder.
QString FormatarData(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString FormatarDataHora(const QDateTime& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

TRIRiDFeDANFeReport::TRIRiDFeDANFeReport() = default;
TRIRiDFeDANFeReport::~TRIRiDFeDANFeReport() = default;

// With the component set, the recipient is the foreign id when present, otherwise the digits of
// the CNPJ/CPF, and the access key is the digits of infNFe.ID. Without the component it falls back
// to the MontarQRCode callback, and with neither it throws.
QString TRIRiDFeDANFeReport::TextoQRCode(const TNFe& n) const {
    if (m_nfe) {
        const QString destinatario = !n.Dest.idEstrangeiro.isEmpty() ? n.Dest.idEstrangeiro : SoDigitos(n.Dest.CNPJCPF);
        return m_nfe->GetURLQRCode(n.Ide.cUF, n.Ide.tpAmb, SoDigitos(n.infNFe.ID), destinatario, n.Ide.dEmi, n.Total.ICMSTot.vNF,
                                   n.Total.ICMSTot.vICMS, n.signature.DigestValue, n.infNFe.Versao);
    }
    if (MontarQRCode) return MontarQRCode(n);
    throw nfe::ERIRiNFeException(QStringLiteral("QR Code da NFC-e não pode ser montado: componente RIRiNFe não atribuído."));
}

// Precedence: the URL stored in the note, then the component, then the callback. With none of them
// the result is empty.
QString TRIRiDFeDANFeReport::URLConsultaNFCe(const TNFe& n) const {
    if (!n.infNFeSupl.urlChave.isEmpty()) return n.infNFeSupl.urlChave;
    if (m_nfe) return m_nfe->GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao);
    return GetURLConsultaNFCe ? GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao) : QString();
}

// The pointers refer to items held in the component's collection, so they hold only while those
// items stay in place. Without a component the list is empty.
std::vector<const TNFe*> TRIRiDFeDANFeReport::NotasCarregadas() const {
    std::vector<const TNFe*> notas;
    if (!m_nfe) return notas;
    for (int i = 0; i < m_nfe->NotasFiscais().Count(); ++i) notas.push_back(&m_nfe->NotasFiscais().Items(i).NFe);
    return notas;
}

// The message names the operation and the runtime class through the virtual NomeDaClasse, so a
// subclass that lacks an override is identified.
void TRIRiDFeDANFeReport::naoImplementado(const char* operacao) const {
    throw nfe::ERIRiNFeException(QString::fromLatin1(operacao) + QStringLiteral(" não implementado em: ") + NomeDaClasse());
}

// The configured printer name goes to the modal preview, so printing from there uses the same
// printer.
void TRIRiDFeDANFeReport::mostrarPreview(const report::ReportDocument& doc) {
    core::TFrmPreview pv(doc);
    pv.TituloRelatorio = doc.title;
    pv.setWindowTitle(QStringLiteral("DANFe"));
    pv.setPrinterName(Impressora);
    pv.exec();
}

// Turns report errors into ERIRiNFeException, so callers handle a single exception type.
void TRIRiDFeDANFeReport::enviarParaImpressora(const report::ReportDocument& doc, QPrinter& printer) {
    try {
        report::printDocument(doc, printer);
    } catch (const report::ReportError& e) {
        throw nfe::ERIRiNFeException(e.message());
    }
}

// The preview takes precedence over printing. On the print path the copy count is at least one and
// duplex is off. Cancelling the setup dialog returns without printing and without an error.
void TRIRiDFeDANFeReport::ExibirOuImprimir(const report::ReportDocument& doc) {
    if (MostraPreview) {
        mostrarPreview(doc);
        return;
    }
    // Qt would quietly fall back to another printer for a name that is not installed.
    if (!Impressora.isEmpty() && QPrinterInfo::printerInfo(Impressora).isNull())
        throw nfe::ERIRiNFeException(QStringLiteral("Impressora \"%1\" não encontrada.").arg(Impressora));
    QPrinter printer(QPrinter::HighResolution);
    if (!Impressora.isEmpty()) printer.setPrinterName(Impressora);
    printer.setCopyCount(qMax(1, NumCopias()));
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setDocName(doc.title);
    if (MostraSetup) {
        QPrintDialog dialogo(&printer);
        if (dialogo.exec() != QDialog::Accepted) return;
    }
    enviarParaImpressora(doc, printer);
}

// The folder comes from PathPDF, with a trailing slash ensured. A name holding a slash replaces
// that folder with its own directory part, and ".pdf" is added only when the name has no suffix.
// For example, PathPDF "C:/pdf" with an empty NomeDocumento and default "123-nfe" gives
// "C:/pdf/123-nfe.pdf".
QString TRIRiDFeDANFeReport::NomeArquivoPDF(const QString& nomePadrao) const {
    QString pasta = PathPDF().trimmed();
    if (!pasta.endsWith(u'/')) pasta += u'/';
    QString nome = NomeDocumento().trimmed().isEmpty() ? nomePadrao : NomeDocumento().trimmed();
    const qsizetype barra = nome.lastIndexOf(u'/');
    if (barra >= 0) {
        pasta = nome.left(barra + 1);
        nome = nome.mid(barra + 1);
    }
    if (QFileInfo(nome).suffix().isEmpty()) nome += QStringLiteral(".pdf");
    return pasta + nome;
}

// Layout classes override this; the base only throws.
void TRIRiDFeDANFeReport::ImprimirDANFE(const TNFe*) { naoImplementado("ImprimirDANFE"); }
// Cancelada stays true only while the virtual ImprimirDANFE runs and is reset whether that call
// returns or throws.
void TRIRiDFeDANFeReport::ImprimirDANFECancelado(const TNFe* ANFe) {
    Cancelada = true;
    try {
        ImprimirDANFE(ANFe);
    } catch (...) {
        Cancelada = false;
        throw;
    }
    Cancelada = false;
}
void TRIRiDFeDANFeReport::ImprimirDANFEResumido(const TNFe*) { naoImplementado("ImprimirDANFEResumido"); }
void TRIRiDFeDANFeReport::ImprimirDANFEPDF(const TNFe*) { naoImplementado("ImprimirDANFEPDF"); }
void TRIRiDFeDANFeReport::ImprimirDANFEPDF(QIODevice*, const TNFe*) { naoImplementado("ImprimirDANFEPDF"); }
void TRIRiDFeDANFeReport::ImprimirDANFEResumidoPDF(const TNFe*) { naoImplementado("ImprimirDANFEResumidoPDF"); }
void TRIRiDFeDANFeReport::ImprimirDANFEResumidoPDF(QIODevice*, const TNFe*) { naoImplementado("ImprimirDANFEResumidoPDF"); }
void TRIRiDFeDANFeReport::ImprimirEVENTO(const TNFe*) { naoImplementado("ImprimirEVENTO"); }
void TRIRiDFeDANFeReport::ImprimirEVENTOPDF(const TNFe*) { naoImplementado("ImprimirEVENTOPDF"); }
void TRIRiDFeDANFeReport::ImprimirEVENTOPDF(QIODevice*, const TNFe*) { naoImplementado("ImprimirEVENTOPDF"); }
void TRIRiDFeDANFeReport::ImprimirINUTILIZACAO(const TNFe*) { naoImplementado("ImprimirINUTILIZACAO"); }
void TRIRiDFeDANFeReport::ImprimirINUTILIZACAOPDF(const TNFe*) { naoImplementado("ImprimirINUTILIZACAOPDF"); }
void TRIRiDFeDANFeReport::ImprimirINUTILIZACAOPDF(QIODevice*, const TNFe*) { naoImplementado("ImprimirINUTILIZACAOPDF"); }

// The marker that NF-e texts use for line breaks. It comes from the component's settings when set,
// otherwise "|".
QString TRIRiDFeDANFeReport::CaractereQuebraDeLinha() const {
    if (m_nfe && !m_nfe->Configuracoes().WebServices.QuebradeLinha.isEmpty())
        return m_nfe->Configuracoes().WebServices.QuebradeLinha;
    return QStringLiteral("|");
}

QString TRIRiDFeDANFeReport::SeparadorDetalhamentos() const {
    return QuebraLinhaEmDetalhamentos ? QStringLiteral("\r\n") : QStringLiteral(" - ");
}

// The EAN replaces the product code only when ImprimeCodigoEan is on and the EAN is neither blank
// nor "SEM GTIN".
QString TRIRiDFeDANFeReport::ManterCodigo(const QString& scEAN, const QString& scProd) const {
    const QString ean = scEAN.trimmed();
    if (ImprimeCodigoEan && !ean.isEmpty() && ean != QLatin1String("SEM GTIN")) return ean;
    return scProd.trimmed();
}

QString TRIRiDFeDANFeReport::ManterNomeImpresso(const QString& sXNome, const QString& sXFant) const {
    return ImprimeNomeFantasia && !sXFant.isEmpty() ? sXFant : sXNome;
}

// The tributary unit goes on a second line only when it is not blank.
QString TRIRiDFeDANFeReport::ManterUnidades(const QString& sUCom, const QString& sUTrib) const {
    QString s = sUCom.trimmed();
    if (!sUTrib.trimmed().isEmpty()) s += QStringLiteral("\r\n") + sUTrib.trimmed();
    return s;
}

// A zero or negative tributary quantity adds no second line.
QString TRIRiDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib) const {
    QString s = FormatarQuantidade(dQCom, true);
    if (dQTrib > 0) s += QStringLiteral("\r\n") + FormatarQuantidade(dQTrib, true);
    return s;
}

QString TRIRiDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib) const {
    QString s = FormatarValorUnitario(dVCom);
    if (dVTrib > 0) s += QStringLiteral("\r\n") + FormatarValorUnitario(dVTrib);
    return s;
}

// When complementary info follows, the fiscal text ends with the marker and a space, so the two
// texts do not run together; a text already ending in the marker is left as is.
QString TRIRiDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) const {
    const QString& fisco = ANFe.InfAdic.infAdFisco;
    if (fisco.isEmpty()) return {};
    if (ANFe.InfAdic.infCpl.isEmpty()) return fisco;
    const QString marca = CaractereQuebraDeLinha();
    if (fisco.endsWith(marca)) return fisco;
    return fisco + marca + u' ';
}

// The CNPJ or CPF label depends on the length of the string as given, while the mask is built from
// its digits only.
QString TRIRiDFeDANFeReport::TrataDocumento(const QString& sCNPJCPF) const {
    if (sCNPJCPF.isEmpty()) return {};
    const QString rotulo = sCNPJCPF.size() == 14 ? QStringLiteral(" CNPJ: ") : QStringLiteral(" CPF: ");
    const QString d = SoDigitos(sCNPJCPF);
    return rotulo + MascaraCNPJCPF(d.size() == 14 ? d : d.rightJustified(11, u'0'));
}

// Returns text only in infDescricao mode and for a valid item. Markers become the separator, and a
// non-empty result starts with the separator so it can follow xProd directly.
QString TRIRiDFeDANFeReport::ManterinfAdProd(const TNFe& aNFE, int inItem) const {
    if (ExibeInforAdicProduto != infDescricao || inItem < 0 || inItem >= aNFE.Det.Count()) return {};
    const QString sep = SeparadorDetalhamentos();
    QString s = aNFE.Det[inItem].infAdProd.trimmed();
    s.replace(CaractereQuebraDeLinha(), sep);
    return s.isEmpty() ? QString() : sep + s;
}

// Every semicolon in the built text, including any inside xPed or nItemPed, becomes the separator.
QString TRIRiDFeDANFeReport::ManterXPedNItemPed(const TNFe& aNFE, int inItem) const {
    if (!ImprimeXPedNItemPed || inItem < 0 || inItem >= aNFE.Det.Count()) return {};
    const TProd& p = aNFE.Det[inItem].Prod;
    if (p.xPed.isEmpty() && p.nItemPed.isEmpty()) return {};
    QString s = QStringLiteral(";N.Pedido = ") + p.xPed + QStringLiteral("  N.Item = ") + p.nItemPed;
    return s.replace(u';', SeparadorDetalhamentos());
}

QString TRIRiDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) const { return ANFe.InfAdic.infCpl; }

namespace {
// Returns empty for no entries; otherwise the entries are joined and closed with the marker and a
// space. For example ["A: 1","B: 2"] with "|" gives "A: 1|B: 2| ".
QString juntarObservacoes(const QStringList& entradas, const QString& marca) {
    if (entradas.isEmpty()) return {};
    return entradas.join(marca) + marca + u' ';
}
}  // namespace

// Contributor observations print only when ImprimeInfContr is on.
QString TRIRiDFeDANFeReport::ManterInfContr(const TNFe& ANFe) const {
    if (!ImprimeInfContr) return {};
    QStringList l;
    for (const auto& o : ANFe.InfAdic.obsCont) l << o.xCampo + QStringLiteral(": ") + o.xTexto;
    return juntarObservacoes(l, CaractereQuebraDeLinha());
}

QString TRIRiDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) const {
    QStringList l;
    for (const auto& o : ANFe.InfAdic.obsFisco) l << o.xCampo + QStringLiteral(": ") + o.xTexto;
    return juntarObservacoes(l, CaractereQuebraDeLinha());
}

QString TRIRiDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) const {
    QStringList l;
    for (const auto& p : ANFe.InfAdic.procRef)
        l << QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ") + p.nProc + QStringLiteral(" - ORIGEM: ") +
                 IndicadorProcessoToDescricao(p.indProc);
    return juntarObservacoes(l, CaractereQuebraDeLinha());
}

// With ImprimeTotalLiquido the item discount is subtracted, so 100 with 10 off prints the value
// 90.
QString TRIRiDFeDANFeReport::ManterVprod(double dVProd, double dvDesc) const {
    return FormatarValor(ImprimeTotalLiquido ? dVProd - dvDesc : dVProd);
}

// Simples Nacional and MEI issuers show the CSOSN, except for CST 02, 15, 53 and 61, which print
// as CST.
QString TRIRiDFeDANFeReport::ManterCst(TfscCRT dCRT, TfscCSOSNIcms dCSOSN, TfscCSTIcms dCST) const {
    const bool simples = dCRT == crtSimplesNacional || dCRT == crtMEI;
    const bool cstMonofasico = dCST == cst02 || dCST == cst15 || dCST == cst53 || dCST == cst61;
    if (simples && !cstMonofasico) return CSOSNIcmsToStr(dCSOSN);
    return CSTIcmsToStr(dCST);
}

// With the flag off, the column shows "0,00" instead of the item's tax total.
QString TRIRiDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) const {
    return ExibeTotalTributosItem ? FormatarValor(dvTotTrib) : QStringLiteral("0,00");
}

QString TRIRiDFeDANFeReport::ManterXProd(const TNFe& aNFE, int inItem) const {
    if (inItem < 0 || inItem >= aNFE.Det.Count()) return {};
    return aNFE.Det[inItem].Prod.xProd + ManterinfAdProd(aNFE, inItem) + ManterXPedNItemPed(aNFE, inItem);
}

// ATipoCalculo is a bit set of TVL flags, and sums run in Money before converting to double. For
// example vProd 100, vDesc 10, vOutro 5, vFrete 3 and vSeg 2 give 100 with all flags set, or 105
// with TVLFrete alone.
double TRIRiDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int Index, int ATipoCalculo) const {
    if (Index < 0 || Index >= ANFe.Det.Count()) return 0;
    const TDetCollectionItem& d = ANFe.Det[Index];
    zc::Money v = d.Prod.vProd;
    if (ATipoCalculo & TVLDesconto) {
        v -= d.Prod.vDesc;
        if (ExibeICMSDesoneradoComoDesconto) v -= d.Imposto.ICMS.vICMSDeson;
    }
    if (ATipoCalculo & TVLOutros) v += d.Prod.vOutro;
    // Freight and insurance go together whichever of the two flags is given.
    if (ATipoCalculo & (TVLFrete | TVLSeguros)) v += d.Prod.vFrete + d.Prod.vSeg;
    return v.toDouble();
}

double TRIRiDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int Index) const {
    return CalcularValorLiquidoItem(ANFe, Index, TVLFrete | TVLDesconto | TVLOutros | TVLSeguros);
}

// With ExibeICMSDesoneradoComoDesconto on, the exempted ICMS counts as discount, matching the
// subtraction in CalcularValorLiquidoItem.
double TRIRiDFeDANFeReport::CalcularValorDescontoItem(const TNFe& ANFe, int Index) const {
    if (Index < 0 || Index >= ANFe.Det.Count()) return 0;
    const TDetCollectionItem& d = ANFe.Det[Index];
    zc::Money v = d.Prod.vDesc;
    if (ExibeICMSDesoneradoComoDesconto) v += d.Imposto.ICMS.vICMSDeson;
    return v.toDouble();
}

double TRIRiDFeDANFeReport::CalcularValorDescontoTotal(const TNFe& ANFe) const {
    zc::Money v = ANFe.Total.ICMSTot.vDesc;
    if (ExibeICMSDesoneradoComoDesconto) v += ANFe.Total.ICMSTot.vICMSDeson;
    return v.toDouble();
}

// Picks the note being printed on its own; FIndexImpressaoIndividual is one-based when
// ContaNotasDeUm is true. With no notes or an out-of-range index the path is returned unchanged.
// The date is the emission date or now, per EmissaoPathNFe, and a copy of the settings is used so
// the component's own PathSalvar is not changed.
QString TRIRiDFeDANFeReport::AplicarSeparadorPathPDF(const QString& path) const {
    if (!m_nfe || m_nfe->NotasFiscais().Count() == 0) return path;
    const int idx = ContaNotasDeUm() ? FIndexImpressaoIndividual - 1 : FIndexImpressaoIndividual;
    if (idx < 0 || idx >= m_nfe->NotasFiscais().Count()) return path;
    const TNFe& nota = m_nfe->NotasFiscais().Items(idx).NFe;
    const auto& arq = m_nfe->Configuracoes().Arquivos;
    const QDateTime data = arq.EmissaoPathNFe ? nota.Ide.dEmi : QDateTime::currentDateTime();
    nfe::TArquivosConfNFe conf = arq;
    conf.PathSalvar = path;
    return conf.GetPathNFe(data, nota.Emit.CNPJCPF, nota.Emit.IE, nota.Ide.modelo);
}

}  // namespace zc::fiscal::danfe

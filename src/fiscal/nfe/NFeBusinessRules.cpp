/*
 * Checks an NF-e or NFC-e against a list of "Rejeição" rules and collects the message of every
 * broken rule rather than stopping at the first. ValidarRegrasNFe builds a Regras object over the
 * note, the settings and the current time. Its Verificar runs header, model-specific,
 * download-authorisation, per-item, totals and payment checks in that order, each appending its
 * message and a CRLF to one shared error string. Dates are compared as fractional days through
 * RnDias against a reference time R five minutes after "agora". An empty error string means no
 * rule was broken.
 */
#include "fiscal/nfe/NFeBusinessRules.h"

#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/FiscalCodes.h"

#include <cmath>
#include <initializer_list>

namespace zc::fiscal::nfe {

namespace {

using zc::Money;

// ANP product code treated as GLP by the fuel rules in Item (856, 854, 461, 855).
constexpr int kProdutoGLP = 210203001;
// cEAN text that counts as "no GTIN" in the 4.00 GTIN pairing rules.
const QString kSemGTIN = QStringLiteral("SEM GTIN");
const QString kCRLF = QStringLiteral("\r\n");

// Whitespace-only text counts as blank.
bool RnBlank(const QString& s) { return s.trimmed().isEmpty(); }

// A date-time as days (fractions count) on one wall-clock scale; no date is the date-time zero.
double RnDias(const QDateTime& d)
{
    // kZero is the Julian day of 30/12/1899, which an invalid date-time maps to. The clock time
    // adds msecs/86400000, so 12:00 adds 0.5. Only the date and the clock time of each value are
    // used, not its offset.
    static const qint64 kZero = QDate(1899, 12, 30).toJulianDay();
    if (!d.isValid()) return double(kZero);
    return double(d.date().toJulianDay()) + double(d.time().msecsSinceStartOfDay()) / 86400000.0;
}

// Any invalid date-time is "zero"; so is a real 30/12/1899 00:00.
bool RnDataZero(const QDateTime& d) { return RnDias(d) == RnDias(QDateTime()); }

// The first two digits of a municipality code, as a number.
int RnUFDoMunicipio(int cMun) { return QString::number(cMun).left(2).toInt(); }

// The absolute difference, rounded half away from zero to nine decimals, is greater than t.
bool RnDifereMais(double a, double b, double t)
{
    // For example, a = 10.004, b = 10.0 and t = 0.01 round to a difference of 0.004, which is not
    // greater, so no error. The rounding also turns a floating-point 0.010000000000002 into 0.01,
    // which does not exceed 0.01.
    return std::round(std::fabs(a - b) * 1e9) / 1e9 > t;
}

bool RnDifereMais(Money a, Money b, double t) { return RnDifereMais(a.toDouble(), b.toDouble(), t); }

// Membership test over a brace list, used for the enum sets in the rules.
template <class E>
bool RnEm(E v, std::initializer_list<E> lista)
{
    for (E e : lista)
        if (e == v) return true;
    return false;
}

class Regras {
public:
    // R is "agora" plus five minutes (5/1440 of a day), so emission times up to five minutes ahead
    // of now still pass rule 703. v4 holds for layout 4.00 and above, with a 1e-9 margin against
    // floating-point representation.
    Regras(const TNFe& nfe, const TConfiguracoesNFe& conf, const QDateTime& agora, bool chaveOk)
        : n(nfe), c(conf), R(RnDias(agora) + 5.0 / 1440.0), m_chaveOk(chaveOk)
    {
        v4 = n.infNFe.Versao >= 4.0 - 1e-9;
        ufEmit = n.Emit.EnderEmit.UF;
        codUFEmit = UFToCodigoUF(ufEmit);
    }

    QString Verificar()
    {
        // Model 65 gets the NFC-e rules and 55 the NF-e rules; any other model gets neither, while
        // every other group runs for all notes. Items are checked in Det order, so their messages
        // appear in that order.
        Cabecalho();
        if (n.Ide.modelo == 65) SoNFCe();
        else if (n.Ide.modelo == 55) SoNFe();
        Autorizados();
        for (const TDetCollectionItem& d : n.Det) Item(d);
        Totais();
        Pagamentos();
        return m_erros;
    }

private:
    const TNFe& n;
    const TConfiguracoesNFe& c;
    const double R;
    const bool m_chaveOk;
    bool v4 = true;
    QString ufEmit;
    int codUFEmit = 0;
    QString m_erros;

    // Appends the message (a UTF-8 literal) and CRLF when the rule is broken.
    void Se(bool quebrada, const char* mensagem)
    {
        if (quebrada) m_erros += QString::fromUtf8(mensagem) + kCRLF;
    }
    // Same as Se, with " [nItem: n]" added so the message points at the item.
    void SeItem(bool quebrada, const char* mensagem, const TProd& p)
    {
        if (quebrada)
            m_erros += QString::fromUtf8(mensagem) + QStringLiteral(" [nItem: ") + QString::number(p.nItem)
                       + QStringLiteral("]") + kCRLF;
    }

    // An item is a service when its NCM is "00" or it carries an ISSQN service-list code. Services
    // skip rule 777, and their PIS/COFINS go to the ISSQN totals.
    static bool Servico(const TDetCollectionItem& d)
    {
        return d.Prod.NCM.trimmed() == QLatin1String("00") || !d.Imposto.ISSQN.cListServ.trimmed().isEmpty();
    }
    // Only items marked itSomaTotalNFe add ICMS amounts, product value and PIS/COFINS-ST to the
    // totals.
    static bool Somado(const TDetCollectionItem& d) { return d.Prod.IndTot == itSomaTotalNFe; }

    // The municipality of a pick-up or delivery place (rules 513/276/277 and 515/278/279).
    void Local(const QString& UF, int cMun, const QString& xMun, const char* m9999999, const char* mDigito,
               const char* mUF)
    {
        // UF "EX" requires code 9999999 and the prefix 99. A non-EX place with a municipality name
        // needs a code with a valid digit. An empty UF or a zero code skips the prefix comparison.
        // For example, UF "EX" with 9999999 passes all three checks.
        const bool ex = UF == QLatin1String("EX");
        Se(ex && cMun != 9999999, m9999999);
        Se(!ex && !xMun.isEmpty() && !ValidateMunicipalityCode(cMun), mDigito);
        Se(!UF.isEmpty() && cMun > 0 && RnUFDoMunicipio(cMun) != (ex ? 99 : UFToCodigoUF(UF)), mUF);
    }

    void Cabecalho()
    {
        const TIde& i = n.Ide;
        const TfscTipoEmissao forma = c.Geral.FormaEmissao;
        Se(n.infNFe.Versao < 3.10 - 1e-9, "701-Rejeição: Versão inválida");
        Se(!m_chaveOk, "502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes");
        Se(!IsValidAccessKeyCode(i.cNF, i.nNF, 8), "897-Rejeição: Código numérico em formato inválido ");
        // The emitter's municipality prefix is compared as text with the configured authorising
        // state's code.
        Se(QString::number(n.Emit.EnderEmit.cMun).left(2) != QString::number(c.WebServices.UFCodigo()),
           "226-Rejeição: Código da UF do Emitente diverge da UF autorizadora");
        // With R = now + 5 min, an emission more than five minutes ahead breaks 703. One more than
        // 30 days before R breaks 228.
        Se(RnDias(i.dEmi) > R, "703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento");
        Se(R - RnDias(i.dEmi) > 30, "228-Rejeição: Data de Emissão muito atrasada");
        Se(!ValidateAccessKey(n.infNFe.ID), "253-Rejeição: Digito Verificador da chave de acesso composta inválida");
        Se(!ValidateMunicipalityCode(i.cMunFG), "270-Rejeição: Código Município do Fato Gerador: dígito inválido");
        Se(RnUFDoMunicipio(i.cMunFG) != codUFEmit, "271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente");
        // The emission type must agree with the configured form: SCAN/SVC types need a contingency
        // form, the SCAN form needs the SCAN type, and the SVC forms need an SVC type.
        Se(RnEm(i.tpEmis, {teSCAN, teSVCAN, teSVCRS}) && forma == teNormal,
           "570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC");
        Se(i.tpEmis != teSCAN && forma == teSCAN, "571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN");
        Se(RnEm(forma, {teSVCAN, teSVCRS}) && !RnEm(i.tpEmis, {teSVCAN, teSVCRS}),
           "713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada");
        Se(c.WebServices.Ambiente != i.tpAmb,
           "252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do ambiente do Web Service)");
        Se(RnEm(i.procEmi, {peAvulsaFisco, peAvulsaContribuinte}) && i.tpEmis != teNormal,
           "370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido");
        // A normal emission may carry neither a contingency justification nor a contingency date.
        Se(i.tpEmis == teNormal && (!i.xJust.isEmpty() || !RnDataZero(i.dhCont)),
           "556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal");
        Se(RnEm(i.tpEmis, {teContingencia, teFSDA, teOffLine}) && i.xJust.isEmpty(),
           "557-A Justificativa de entrada em contingência deve ser informada");
        // An unset dhCont is day zero and never later than R, so 558 needs no zero test while 569
        // has one.
        Se(RnDias(i.dhCont) > R, "558-Rejeição: Data de entrada em contingência posterior a data de recebimento");
        Se(!RnDataZero(i.dhCont) && R - RnDias(i.dhCont) > 30, "569-Rejeição: Data de entrada em contingência muito atrasada");

        const TEmit& e = n.Emit;
        Se(!IsValidCNPJorCPF(e.CNPJCPF), "207-Rejeição: CNPJ do emitente inválido");
        Se(!ValidateMunicipalityCode(e.EnderEmit.cMun), "272-Rejeição: Código Município do Emitente: dígito inválido");
        Se(RnUFDoMunicipio(e.EnderEmit.cMun) != codUFEmit, "273-Rejeição: Código Município do Emitente: difere da UF do emitente");
        Se(e.IE.isEmpty(), "229-Rejeição: IE do emitente não informada");
        Se(!ValidateStateRegistration(e.IE, ufEmit), "209-Rejeição: IE do emitente inválida ");
        // Only recipient documents over 13 digits are checked here, as a CNPJ. For NF-e, SoNFe
        // checks 1 to 11 digits as a CPF (rule 237).
        Se(OnlyNumber(n.Dest.CNPJCPF).size() > 13 && !IsValidCNPJ(n.Dest.CNPJCPF), "208-Rejeição: CNPJ do destinatário inválido");

        Local(n.Retirada.UF, n.Retirada.cMun, n.Retirada.xMun,
              "513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"",
              "276-Rejeição: Código Município do Local de Retirada: dígito inválido",
              "277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada");
        Local(n.Entrega.UF, n.Entrega.cMun, n.Entrega.xMun,
              "515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\"",
              "278-Rejeição: Código Município do Local de Entrega: dígito inválido",
              "279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega");

        const TTransporta& t = n.Transp.Transporta;
        // The digit count picks the check: over 13 is a CNPJ and up to 11 a CPF. A document of 12
        // or 13 digits passes both rules.
        const qsizetype digitos = OnlyNumber(t.CNPJCPF).size();
        Se(!RnBlank(t.CNPJCPF) && digitos > 13 && !IsValidCNPJ(t.CNPJCPF), "542-Rejeição: CNPJ do Transportador inválido");
        Se(!RnBlank(t.CNPJCPF) && digitos <= 11 && !IsValidCPF(t.CNPJCPF), "543-Rejeição: CPF do Transportador inválido");
        Se(!RnBlank(t.IE) && RnBlank(t.UF), "559-Rejeição: UF do Transportador não informada");
        Se(!RnBlank(t.IE) && !ValidateStateRegistration(t.IE, t.UF), "544-Rejeição: IE do Transportador inválida");
    }

    void SoNFCe()
    {
        const TIde& i = n.Ide;
        const bool domicilio = i.indPres == pcEntregaDomicilio;
        // An NFC-e emitted more than ten minutes before R, that is more than five minutes before
        // "agora", is late for the normal and SCAN/SVC types.
        Se(R - 10.0 / 1440.0 > RnDias(i.dEmi) && RnEm(i.tpEmis, {teNormal, teSCAN, teSVCAN, teSVCRS}),
           "704-Rejeição: NFC-e com Data-Hora de emissão atrasada");
        Se(!RnDataZero(i.dSaiEnt), "705-Rejeição: NFC-e com data de entrada/saída");
        Se(i.tpNF == tnEntrada, "706-Rejeição: NFC-e para operação de entrada");
        Se(i.idDest != doInterna, "707-NFC-e para operação interestadual ou com o exterior");
        Se(!RnEm(i.tpImp, {tiNFCe, tiMsgEletronica}), "709-Rejeição: NFC-e com formato de DANFE inválido");
        Se(i.tpEmis == teSCAN, "782-Rejeição: NFC-e não é autorizada pelo SCAN");
        Se(RnEm(i.tpEmis, {teSVCAN, teSVCRS}), "783-Rejeição: NFC-e não é autorizada pela SVC");
        Se(i.finNFe != fnNormal, "715-Rejeição: Rejeição: NFC-e com finalidade inválida");
        Se(i.indFinal == cfNao, "716-Rejeição: NFC-e em operação não destinada a consumidor final");
        Se(!RnEm(i.indPres, {pcPresencial, pcEntregaDomicilio}), "717-Rejeição: NFC-e em operação não presencial");
        // No state refuses home delivery today; the list keeps the place for one that does.
        static const QStringList kUFsSemEntrega = {QStringLiteral("XX")};
        Se(domicilio && kUFsSemEntrega.contains(ufEmit), "785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF");
        Se(i.NFref.Count() > 0, "708-Rejeição: NFC-e não pode referenciar documento fiscal");
        Se(!RnBlank(n.Emit.IEST), "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário");
        // Home delivery needs an address, either in Entrega or in the recipient's own address.
        Se(domicilio && RnBlank(n.Entrega.xLgr) && RnBlank(n.Dest.EnderDest.xLgr),
           "787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário");
        Se(n.Dest.indIEDest != inNaoContribuinte, "789-Rejeição: NFC-e para destinatário contribuinte de ICMS");
        Se(!RnBlank(n.Dest.IE), "729-Rejeição: NFC-e com informação da IE do destinatário");
        Se(!RnBlank(n.Dest.ISUF), "730-Rejeição: NFC-e com Inscrição Suframa");

        const TTransp& t = n.Transp;
        const TTransporta& tr = t.Transporta;
        // Freight and transporter data are allowed only with home delivery. For home delivery, the
        // transporter's document and name become required.
        Se(t.modFrete != mfSemFrete && !domicilio, "753-Rejeição: NFC-e com Frete");
        Se(!domicilio && (!RnBlank(tr.CNPJCPF) || !RnBlank(tr.xNome) || !RnBlank(tr.IE) || !RnBlank(tr.xEnder)
                          || !RnBlank(tr.xMun) || !RnBlank(tr.UF)),
           "754-Rejeição: NFC-e com dados do Transportador");
        Se(domicilio && (RnBlank(tr.CNPJCPF) || RnBlank(tr.xNome)),
           "786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador");
        const TretTransp& rt = t.retTransp;
        const Money zero;
        Se(rt.vServ > zero || rt.vBCRet > zero || rt.pICMSRet > zero || rt.vICMSRet > zero || !RnBlank(rt.CFOP)
               || rt.cMunFG > 0,
           "755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte");
        Se(!RnBlank(t.veicTransp.placa) || !RnBlank(t.veicTransp.UF) || !RnBlank(t.veicTransp.RNTC),
           "756-Rejeição: NFC-e com dados do veículo de Transporte");
        Se(t.Reboque.Count() > 0, "757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte");
        Se(!RnBlank(t.vagao), "758-Rejeição: NFC-e com dados do Vagão de Transporte");
        Se(!RnBlank(t.balsa), "759-Rejeição: NFC-e com dados da Balsa de Transporte");
        const TFat& f = n.Cobr.Fat;
        Se(!RnBlank(f.nFat) || f.vOrig > zero || f.vDesc > zero || f.vLiq > zero || n.Cobr.Dup.Count() > 0,
           "760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)");
        Se(n.pag.Count() == 0, "769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento");
        // The three purchase fields are trimmed and joined, so any non-blank one breaks 762.
        Se(!(n.compra.xNEmp.trimmed() + n.compra.xPed.trimmed() + n.compra.xCont.trimmed()).isEmpty(),
           "762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)");
        Se(!RnBlank(n.cana.safra) || !RnBlank(n.cana.ref) || n.cana.fordia.Count() > 0 || n.cana.deduc.Count() > 0,
           "763-Rejeição: NFC-e com dados de aquisição de Cana");
    }

    void SoNFe()
    {
        const TIde& i = n.Ide;
        const TDest& d = n.Dest;
        const bool saiEnt = !RnDataZero(i.dSaiEnt);
        // An unset date is day zero, far before R, so 504 never fires for it; 505 and 506 test for
        // the unset case explicitly.
        Se(RnDias(i.dSaiEnt) - R > 30, "504-Rejeição: Data de Entrada/Saída posterior ao permitido");
        Se(saiEnt && R - RnDias(i.dSaiEnt) > 30, "505-Rejeição: Data de Entrada/Saída anterior ao permitido");
        Se(saiEnt && RnDias(i.dSaiEnt) < RnDias(i.dEmi), "506-Rejeição: Data de Saída menor que a Data de Emissão");
        Se(RnEm(i.tpImp, {tiNFCe, tiMsgEletronica}), "710-Rejeição: NF-e com formato de DANFE inválido");
        Se(i.tpEmis == teOffLine, "711-Rejeição: NF-e com contingência off-line");
        const bool complementar = i.finNFe == fnComplementar;
        Se(complementar && i.NFref.Count() == 0, "254-Rejeição: NF-e complementar não possui NF referenciada");
        Se(complementar && i.NFref.Count() > 1, "255-Rejeição: NF-e complementar possui mais de uma NF referenciada");
        // With exactly one reference, the referenced NF's or producer NF's document and state must
        // match the emitter's, where those fields are filled.
        if (complementar && i.NFref.Count() == 1) {
            const TNFrefCollectionItem& r = i.NFref[0];
            const QString& cnpj = n.Emit.CNPJCPF;
            Se((!r.RefNF.CNPJ.isEmpty() && r.RefNF.CNPJ != cnpj) || (!r.RefNFP.CNPJCPF.isEmpty() && r.RefNFP.CNPJCPF != cnpj),
               "269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada");
            Se((r.RefNF.nNF > 0 && r.RefNF.cUF != codUFEmit) || (r.RefNFP.nNF > 0 && r.RefNFP.cUF != codUFEmit),
               "678-Rejeição: NF referenciada com UF diferente da NF-e complementar");
        }
        Se(i.finNFe == fnDevolucao && i.NFref.Count() == 0, "321-Rejeição: NF-e devolução não possui NF referenciada");
        Se(i.indPres == pcEntregaDomicilio, "794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio");
        const qsizetype digitos = OnlyNumber(d.CNPJCPF).size();
        // One to 11 digits is read as a CPF; an empty document skips the check.
        Se(digitos > 0 && digitos <= 11 && !IsValidCPF(d.CNPJCPF), "237-Rejeição: CPF do destinatário inválido");
        Se(i.idDest == doInterestadual && RnBlank(d.CNPJCPF), "721-Rejeição: Operação interestadual deve informar CNPJ ou CPF");
        Se(i.idDest == doInterna && !RnBlank(d.idEstrangeiro) && i.indFinal != cfConsumidorFinal,
           "723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final");
        Se(RnBlank(d.xNome), "724-Rejeição: NF-e sem o nome do destinatário");
        Se(RnBlank(d.EnderDest.xLgr), "726-Rejeição: NF-e sem a informação de endereço do destinatário");
        // Applied as its text reads: a recipient abroad must carry the municipality code 9999999.
        Se(d.EnderDest.UF == QLatin1String("EX") && d.EnderDest.cMun != 9999999,
           "509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior");
        Se(i.idDest == doExterior && d.EnderDest.UF != QLatin1String("EX"), "727-Rejeição: Operação com Exterior e UF diferente de EX");
        Se(i.idDest == doInterestadual && d.EnderDest.UF == QLatin1String("EX"),
           "771-Rejeição: Operação Interestadual e UF de destino com EX");
        Se(i.idDest == doInterna && d.EnderDest.UF != ufEmit && i.indPres != pcPresencial,
           "773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial");
        Se(i.idDest == doExterior && d.indIEDest != inNaoContribuinte,
           "790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS");
        // From 4.00 the payment group is required; before 4.00 it is forbidden.
        Se(v4 && n.pag.Count() == 0, "769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento");
        Se(!v4 && n.pag.Count() > 0, "768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento");
        Se(v4 && i.indPres == pcPresencialForaEstabelecimento && i.NFref.Count() == 0,
           "864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF referenciada");
        const TTransp& t = n.Transp;
        Se(v4 && i.idDest == doInterestadual
               && (!RnBlank(t.veicTransp.placa) || !RnBlank(t.veicTransp.UF) || !RnBlank(t.veicTransp.RNTC)
                   || t.Reboque.Count() > 0),
           "868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados");

        // The invoice and instalment rules below apply only to 4.00 notes with normal or
        // complementary purpose.
        if (!v4 || !RnEm(i.finNFe, {fnNormal, fnComplementar})) return;
        const TFat& f = n.Cobr.Fat;
        const TDupCollection& dups = n.Cobr.Dup;
        Se(f.vDesc > f.vOrig, "895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura");
        // The comparison is exact Money equality, with no tolerance.
        Se(f.vLiq != f.vOrig - f.vDesc, "896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto");
        for (const TDupCollectionItem& dup : dups) Se(dup.nDup.isEmpty(), "857-Rejeição: Número da parcela inválido ou não informado");
        // diaEmissao is the emission date at midnight, so a due date on the emission day itself
        // passes 894.
        const double diaEmissao = RnDias(QDateTime(i.dEmi.date(), QTime(0, 0)));
        for (const TDupCollectionItem& dup : dups)
            Se(RnDias(dup.dVenc) < diaEmissao,
               "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão");
        // Each due date is compared with the previous one, starting from the emission day, and
        // equal dates pass. When the emission date is set, an unset due date (day zero) breaks
        // both 894 and 867.
        double anterior = diaEmissao;
        for (const TDupCollectionItem& dup : dups) {
            Se(RnDias(dup.dVenc) < anterior,
               "867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da parcela anterior");
            anterior = RnDias(dup.dVenc);
        }
        if (dups.Count() > 0) {
            Money soma;
            for (const TDupCollectionItem& dup : dups) soma += dup.vDup;
            // For example, vOrig 100, vDesc 10 and vLiq 90 with instalments of 50 and 45 give 95 >
            // 90, which breaks 872. Instalments totalling 80 < 90 break it too.
            Se((f.vLiq > Money() && f.vLiq > soma) || soma < f.vOrig - f.vDesc,
               "872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura");
        }
    }

    void Autorizados()
    {
        // Up to 11 digits, including none, is checked as a CPF, so an empty entry fails 325. More
        // digits are checked as a CNPJ.
        for (const TautXMLCollectionItem& a : n.autXML) {
            const qsizetype digitos = OnlyNumber(a.CNPJCPF).size();
            Se(digitos <= 11 && !IsValidCPF(a.CNPJCPF), "325-Rejeição: CPF autorizado para download inválido");
            Se(digitos > 11 && !IsValidCNPJ(a.CNPJCPF), "323-Rejeição: CNPJ autorizado para download inválido");
        }
    }

    void Item(const TDetCollectionItem& d)
    {
        const TProd& p = d.Prod;
        const TImposto& imp = d.Imposto;
        const TICMS& icms = imp.ICMS;
        const bool nfce = n.Ide.modelo == 65;
        const Money zero;
        // A full NCM has at least eight characters after trimming; services are exempt.
        SeItem(!Servico(d) && p.NCM.trimmed().size() < 8, "777-Rejeição: Obrigatória a informação do NCM completo", p);
        if (nfce) {
            static const QString kCFOPsNFCe = QStringLiteral("XXXX,5101,5102,5103,5104,5115,5405,5656,5667,5933,5949");
            const QString cfop = OnlyNumber(p.CFOP);
            SeItem(RnEm(icms.CSOSN, {csosn101, csosn201, csosn202, csosn203}), "383-Rejeição: NFC-e Item com CSOSN indevido", p);
            SeItem(RnEm(icms.CST, {cst10, cst30, cst50, cst51, cst70}), "766-Rejeição: NFC-e Item com CST indevido", p);
            // The CFOP's digits must be found in kCFOPsNFCe; a CFOP with no digits breaks 725.
            SeItem(cfop.isEmpty() || !kCFOPsNFCe.contains(cfop), "725-Rejeição: NFC-e com CFOP inválido", p);
            SeItem(p.IndTot == itNaoSomaTotalNFe, "774-Rejeição: NFC-e com indicador de item não participante do total", p);
            SeItem(!p.veicProd.chassi.isEmpty(), "736-Rejeição: NFC-e com grupo de Veículos novos", p);
            SeItem(p.med.Count() > 0, "737-Rejeição: NFC-e com grupo de Medicamentos", p);
            SeItem(p.arma.Count() > 0, "738-Rejeição: NFC-e com grupo de Armamentos", p);
            SeItem(!p.nRECOPI.isEmpty(), "348-Rejeição: NFC-e com grupo RECOPI", p);
            SeItem(icms.CST == cst51, "740-Rejeição: NFC-e com CST 51-Diferimento", p);
            SeItem(RnEm(icms.CST, {cstPart10, cstPart90}), "741-Rejeição: NFC-e com Partilha de ICMS entre UF", p);
            const TIPI& ipi = imp.IPI;
            SeItem(!ipi.cEnq.isEmpty() || !ipi.vBC.isZero() || ipi.qUnid != 0 || !ipi.vUnid.isZero() || !ipi.pIPI.isZero()
                       || !ipi.vIPI.isZero(),
                   "742-Rejeição: NFC-e com grupo do IPI", p);
            const TII& ii = imp.II;
            // A CFOP starting with "3" breaks 743 on its own, even without II values.
            SeItem(ii.vBc > zero || ii.vDespAdu > zero || ii.vII > zero || ii.vIOF > zero || p.CFOP.startsWith(QLatin1Char('3')),
                   "743-Rejeição: NFC-e com grupo do II", p);
            const TPISST& ps = imp.PISST;
            SeItem(ps.vBc > zero || ps.pPis > zero || ps.qBCProd > 0 || ps.vAliqProd > zero || ps.vPIS > zero,
                   "746-Rejeição: NFC-e com grupo do PIS-ST", p);
            const TCOFINSST& cs = imp.COFINSST;
            SeItem(cs.vBC > zero || cs.pCOFINS > zero || cs.qBCProd > 0 || cs.vAliqProd > zero || cs.vCOFINS > zero,
                   "749-Rejeição: NFC-e com grupo da COFINS-ST", p);
        }
        const bool glp = p.comb.cProdANP == kProdutoGLP;
        SeItem(n.Ide.modelo == 55 && v4 && glp && !(p.comb.vPart > zero),
               "856-Rejeição: Campo valor de partida não preenchido para produto GLP", p);
        const bool normal = n.Ide.finNFe == fnNormal;
        // For normal-purpose notes vProd must match vUnCom × qCom within 0.01. For example, 3 ×
        // 3.333 = 9.999 against vProd 10.00 differs by 0.001 and passes.
        SeItem(normal && RnDifereMais(p.vProd.toDouble(), p.vUnCom * p.qCom, 0.01),
               "629-Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade Comercial", p);
        SeItem(normal && RnDifereMais(p.vProd.toDouble(), p.vUnTrib * p.qTrib, 0.01),
               "630-Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade Tributável", p);
        // The ICMS value is checked against pICMS% of vBC only for CSTs 00, 10, 20 and 70.
        SeItem(normal && RnEm(icms.CST, {cst00, cst10, cst20, cst70})
                   && RnDifereMais(icms.vICMS.toDouble(), icms.pICMS.toDouble() / 100 * icms.vBC.toDouble(), 0.01),
               "528-Rejeição: Valor do ICMS difere do produto BC e Alíquota", p);
        SeItem(icms.motDesICMS == mdiSuframa && n.Dest.ISUF.isEmpty(),
               "625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM", p);
        const TISSQN& iss = imp.ISSQN;
        SeItem(n.Emit.IM.isEmpty()
                   && (iss.vBC > zero || iss.vAliq > zero || iss.vISSQN > zero || iss.cMunFG > 0 || !iss.cListServ.isEmpty()),
               "530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal", p);
        SeItem(iss.cMunFG > 0 && !ValidateMunicipalityCode(iss.cMunFG), "287-Rejeição: Código Município do FG - ISSQN: dígito inválido", p);
        // The rules below apply only to layout 4.00 and later.
        if (!v4) return;

        // A GTIN counts as given when it is neither blank nor "SEM GTIN". Each given code must be
        // valid, carry a valid prefix and be paired with the other code.
        const auto comGTIN = [](const QString& g) { return !RnBlank(g) && g != kSemGTIN; };
        if (comGTIN(p.cEAN)) {
            SeItem(!IsValidGTIN(p.cEAN), "611-Rejeição: GTIN (cEAN) inválido", p);
            SeItem(!IsValidGTINPrefix(p.cEAN), "882-Rejeição: GTIN (cEAN) com prefixo inválido", p);
            SeItem(!comGTIN(p.cEANTrib), "885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável", p);
        }
        if (comGTIN(p.cEANTrib)) {
            SeItem(!IsValidGTIN(p.cEANTrib), "612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido", p);
            SeItem(!IsValidGTINPrefix(p.cEANTrib), "884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido", p);
            SeItem(!comGTIN(p.cEAN), "886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN", p);
        }
        // cEAN must not be blank; the text "SEM GTIN" satisfies this rule.
        SeItem(RnBlank(p.cEAN), "889-Rejeição: Obrigatória a informação do GTIN para o produto", p);
        SeItem(p.indEscala == ieNaoRelevante && p.CNPJFab.isEmpty(),
               "879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante", p);
        SeItem(!p.CNPJFab.isEmpty() && !IsValidCNPJ(p.CNPJFab), "489-Rejeição: CNPJFab informado inválido (DV ou zeros)", p);
        SeItem(glp && p.uTrib.toUpper() != QLatin1String("KG"),
               "854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado", p);
        for (const TRastroCollectionItem& r : p.rastro) {
            SeItem(RnDias(r.dFab) > RnDias(n.Ide.dEmi), "877-Rejeição: Data de fabricação maior que a data de processamento", p);
            SeItem(RnDias(r.dFab) > RnDias(r.dVal), "870-Rejeição: Data de validade incompatível com data de fabricação", p);
        }
        static const QStringList kCFOPsSemRastro = {QStringLiteral("5922"), QStringLiteral("6922"), QStringLiteral("5118"),
                                                    QStringLiteral("6118"), QStringLiteral("5119"), QStringLiteral("6119"),
                                                    QStringLiteral("5120"), QStringLiteral("6120")};
        // Each medicine group with an ANVISA code produces its own 873 message when rastro is
        // empty on a normal-purpose outbound note. Internet or tele-service sales and the listed
        // CFOPs are exempt.
        for (const TmedCollectionItem& m : p.med) {
            if (m.cProdANVISA.isEmpty()) continue;
            SeItem(p.rastro.Count() == 0 && normal && !RnEm(n.Ide.indPres, {pcInternet, pcTeleatendimento})
                       && !kCFOPsSemRastro.contains(p.CFOP) && n.Ide.tpNF == tnSaida,
                   "873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade", p);
        }
        SeItem(!glp && (p.comb.pGLP > zero || p.comb.pGNn > zero || p.comb.pGNi > zero),
               "461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP", p);
        // For GLP the three percentages must add up exactly to Money::fromUnits(100).
        SeItem(glp && p.comb.pGLP + p.comb.pGNn + p.comb.pGNi != Money::fromUnits(100),
               "855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100", p);
    }

    // Recomputes the ICMSTot and ISSQNtot totals from the items and compares each with the
    // declared value. Most comparisons are exact Money equality; only vProd and vNF allow 0.009.
    void Totais()
    {
        const TICMSTot& t = n.Total.ICMSTot;
        const TISSQNtot& ts = n.Total.ISSQNtot;
        const bool ajuste = n.Ide.finNFe == fnAjuste;
        Money vBC, vICMS, vDeson, vBCST, vST, vProd, vFrete, vSeg, vDesc, vII, vIPI, vPISBens, vCOFINSBens, vOutro,
            vPISServ, vCOFINSServ, vFCP, vFCPST, vFCPSTRet, vIPIDevol, vTotTrib, vMonoReten, pisST, cofinsST;
        bool faturamentoDireto = false, importacao = false, ufConsDiferente = false;
        for (const TDetCollectionItem& d : n.Det) {
            const TProd& p = d.Prod;
            const TImposto& imp = d.Imposto;
            const bool somado = Somado(d);
            const bool servico = Servico(d);
            // ICMS amounts, product value and PIS/COFINS-ST count only for summed items. Deson,
            // freight, insurance, discount, II, IPI, other, returned IPI and approximate taxes
            // count for every item.
            if (somado) {
                vBC += imp.ICMS.vBC;
                vICMS += imp.ICMS.vICMS;
                vBCST += imp.ICMS.vBCST;
                vST += imp.ICMS.vICMSST;
                vFCP += imp.ICMS.vFCP;
                vFCPST += imp.ICMS.vFCPST;
                vFCPSTRet += imp.ICMS.vFCPSTRet;
                vMonoReten += imp.ICMS.vICMSMonoReten;
                // Service items add to vProd only in an adjustment note.
                if (!servico || ajuste) vProd += p.vProd;
                if (imp.PISST.indSomaPISST == ispPISSTCompoe) pisST += imp.PISST.vPIS;
                if (imp.COFINSST.indSomaCOFINSST == iscCOFINSSTCompoe) cofinsST += imp.COFINSST.vCOFINS;
            }
            vDeson += imp.ICMS.vICMSDeson;
            vFrete += p.vFrete;
            vSeg += p.vSeg;
            vDesc += p.vDesc;
            vII += imp.II.vII;
            vIPI += imp.IPI.vIPI;
            vOutro += p.vOutro;
            vIPIDevol += d.vIPIDevol;
            vTotTrib += imp.vTotTrib;
            // PIS/COFINS of services are compared with ISSQNtot; those of goods with ICMSTot.
            if (servico) {
                vPISServ += imp.PIS.vPIS;
                vCOFINSServ += imp.COFINS.vCOFINS;
            } else {
                vPISBens += imp.PIS.vPIS;
                vCOFINSBens += imp.COFINS.vCOFINS;
            }
            if (p.veicProd.tpOP == toFaturamentoDireto) faturamentoDireto = true;
            if (p.CFOP.startsWith(QLatin1Char('3'))) importacao = true;
            if (!p.comb.UFcons.isEmpty() && p.comb.UFcons != ufEmit) ufConsDiferente = true;
        }

        const TIde& i = n.Ide;
        // In 4.00, rule 772 is skipped when any fuel item names a consumption UF other than the
        // emitter's.
        if (!(v4 && ufConsDiferente))
            Se(i.idDest == doInterestadual && n.Dest.EnderDest.UF == ufEmit && n.Dest.CNPJCPF != n.Emit.CNPJCPF
                   && n.Entrega.UF == ufEmit,
               "772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente");
        const bool nfe = i.modelo == 55;
        Se(vBC != t.vBC, "531-Rejeição: Total da BC ICMS difere do somatório dos itens");
        Se(vICMS != t.vICMS, "532-Rejeição: Total do ICMS difere do somatório dos itens");
        Se(vDeson != t.vICMSDeson, "795-Rejeição: Total do ICMS desonerado difere do somatório dos itens");
        Se(vBCST != t.vBCST, "533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens");
        Se(vST != t.vST, "534-Rejeição: Total do ICMS-ST difere do somatório dos itens");
        Se(RnDifereMais(vProd, t.vProd, 0.009), "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens");
        Se(vFrete != t.vFrete, "535-Rejeição: Total do Frete difere do somatório dos itens");
        Se(vSeg != t.vSeg, "536-Rejeição: Total do Seguro difere do somatório dos itens");
        Se(vDesc != t.vDesc, "537-Rejeição: Total do Desconto difere do somatório dos itens");
        Se(vII != t.vII, "601-Rejeição: Total do II difere do somatório dos itens");
        Se(vIPI != t.vIPI, "538-Rejeição: Total do IPI difere do somatório dos itens");
        Se(vPISBens != t.vPIS, "602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS");
        Se(vCOFINSBens != t.vCOFINS, "603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS");
        Se(vOutro != t.vOutro, "604-Rejeição: Total do vOutro difere do somatório dos itens");
        Se(vPISServ != ts.vPIS, "608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN");
        Se(vCOFINSServ != ts.vCOFINS, "609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN");
        Se(vFCP != t.vFCP, "861-Rejeição: Total do FCP difere do somatório dos itens");
        // The FCP-ST, retained FCP-ST and returned IPI totals are checked only for NF-e.
        Se(nfe && vFCPST != t.vFCPST, "862-Rejeição: Total do FCP ST difere do somatório dos itens");
        Se(nfe && vFCPSTRet != t.vFCPSTRet,
           "859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens");
        Se(nfe && vIPIDevol != t.vIPIDevol, "863-Rejeição: Total do IPI devolvido difere do somatório dos itens");

        // For example, vProd 100, vFrete 10 and vDesc 5 with nothing else give V = 105. ST,
        // FCP-ST, retained monophase ICMS and returned IPI are added unless some item is direct
        // billing.
        Money V = vProd + vFrete + vSeg + vOutro + vII + vIPI + ts.vServ + pisST + cofinsST - (vDesc + vDeson);
        if (!faturamentoDireto) V += vST + vFCPST + vMonoReten + vIPIDevol;
        // The note passes when vNF matches V or V + vDeson within 0.009. Notes with any import
        // CFOP skip rule 610.
        Se(!importacao && RnDifereMais(V, t.vNF, 0.009) && RnDifereMais(V + vDeson, t.vNF, 0.009),
           "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.");
        Se(vTotTrib != t.vTotTrib, "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens");
    }

    void Pagamentos()
    {
        const bool nfce = n.Ide.modelo == 65;
        const TICMSTot& t = n.Total.ICMSTot;
        Money P;
        // P sums every payment, whatever its type.
        for (const TpagCollectionItem& p : n.pag) P += p.vPag;
        // Before 4.00 only the NFC-e payment-sum equality is checked.
        if (!v4) {
            Se(nfce && P != t.vNF, "767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal");
            return;
        }
        const Money troco = n.pag.vTroco;
        if (RnEm(n.Ide.finNFe, {fnNormal, fnComplementar})) {
            bool semPagamento = false;
            for (const TpagCollectionItem& p : n.pag) semPagamento = semPagamento || p.tPag == fpSemPagamento;
            Se(nfce && semPagamento, "899-Rejeição: Informado incorretamente o campo meio de pagamento");
            Se(nfce && t.vNF > P, "865-Rejeição: Total dos pagamentos menor que o total da nota");
            // With no change, payments may not exceed the total. With change, the total must equal
            // payments minus change; for example, vNF 95, payments 100 and vTroco 5 pass.
            Se(troco.isZero() && P > t.vNF,
               "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota");
            Se(troco > Money() && t.vNF != P - troco, "869-Rejeição: Valor do troco incorreto");
        }
        // In a return note every payment must use the "no payment" type, with one message per
        // payment that does not.
        if (n.Ide.finNFe == fnDevolucao)
            for (const TpagCollectionItem& p : n.pag)
                Se(p.tPag != fpSemPagamento, "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento");
    }
};

}  // namespace

// Returns true with an empty Erros when no rule breaks. Otherwise Erros gets a header with the
// note number and then one CRLF-terminated line per broken rule. keyConcordante drives rule 502.
bool ValidarRegrasNFe(const TNFe& nfe, const TConfiguracoesNFe& conf, const QDateTime& agora, bool keyConcordante,
                      QString& Erros)
{
    Erros = Regras(nfe, conf, agora, keyConcordante).Verificar();
    if (Erros.isEmpty()) return true;
    Erros = QStringLiteral("Erro(s) nas Regras de negócios da nota: ") + QString::number(nfe.Ide.nNF) + kCRLF + Erros;
    return false;
}

}  // namespace zc::fiscal::nfe

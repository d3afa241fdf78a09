// The business rules checked before a note is sent: a clean NF-e and NFC-e pass, and each rule broken
// by one small change gives exactly its line (or the few lines the change necessarily breaks).

#include "NFeWTestSupport.h"

#include "fiscal/nfe/NFeBusinessRules.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DocumentValidators.h"

#include <functional>

#include <gtest/gtest.h>

using namespace zc::fiscal::nfe;
using nfewtest::M;

namespace {

// A fixed "now" is passed to the rules instead of the clock, so date limits give the same result
// on every run.
const QDateTime kAgora(QDate(2025, 3, 14), QTime(15, 0, 0));

// The access key of the note's header fields, with its check digit.
void Chavear(TNFe& n)
{
    // Builds the key from the header: cUF (2), yyMM of the emission, the emitter's digits padded
    // to 14, model (2), series (3), number (9), the emission type as TipoEmissaoToStr writes it,
    // and cNF (8).
    const TIde& i = n.Ide;
    // Zero-pads an integer to a width, for example series 1 at width 3 becomes "001".
    const auto d = [](long long v, int w) { return QStringLiteral("%1").arg(v, w, 10, QLatin1Char('0')); };
    QString k = d(i.cUF, 2) + i.dEmi.toString(QStringLiteral("yyMM"))
                + OnlyNumber(n.Emit.CNPJCPF).rightJustified(14, QLatin1Char('0')) + d(i.modelo, 2) + d(i.serie, 3)
                + d(i.nNF, 9) + TipoEmissaoToStr(i.tpEmis) + d(i.cNF, 8);
    int dv = 0;
    // The check digit comes back through dv; the return value is not used.
    AccessKeyCheckDigit(k, dv);
    // Id is "NFe", the key and its check digit.
    n.infNFe.ID = QStringLiteral("NFe") + k + QString::number(dv);
}

TNFe Base(int modelo)
{
    TNFe n = nfewtest::NotaBase(modelo);
    // A code that differs from the note number, so rule 897 (code equal to number) stays quiet in
    // clean notes.
    n.Ide.cNF = 48213765;
    // One minute before now is inside the NFC-e window: the cases show 4 minutes passes and 6
    // minutes fails.
    n.Ide.dEmi = kAgora.addSecs(-60);
    // An NFC-e must go to a non-contributor, otherwise rule 789 fires.
    if (modelo == 65) n.Dest.indIEDest = inNaoContribuinte;
    // The key is made last, after every header field it copies has its final value.
    Chavear(n);
    return n;
}

TConfiguracoesNFe Conf()
{
    TConfiguracoesNFe c;
    // SP in production matches the base note; the cases "UF autorizadora" and "ambiente" flip
    // these to get 226 and 252.
    c.WebServices.setUF(QStringLiteral("SP"));
    c.WebServices.Ambiente = taProducao;
    return c;
}

// Runs the note's own key check in a throw-away component; its result is handed to the rules,
// which is how rule 502 sees a key that no longer matches the fields.
bool ChaveConcorda(const TNFe& n)
{
    TRIRiNFe comp;
    NotaFiscal& nf = comp.NotasFiscais().Add();
    nf.NFe = n;
    return nf.ValidarConcatChave();
}

// ok is optional; when given it receives the rules' pass or fail flag alongside the error text.
QString Verificar(const TNFe& n, const TConfiguracoesNFe& c, bool* ok = nullptr)
{
    QString erros;
    const bool r = ValidarRegrasNFe(n, c, kAgora, ChaveConcorda(n), erros);
    if (ok) *ok = r;
    return erros;
}

// The expected layout: a header naming the note number, then each line, all ending in CRLF; an
// empty list gives an empty text, the same as a passing note.
QString Texto(int nNF, const QStringList& linhas)
{
    if (linhas.isEmpty()) return {};
    QString t = QStringLiteral("Erro(s) nas Regras de negócios da nota: ") + QString::number(nNF) + QStringLiteral("\r\n");
    for (const QString& l : linhas) t += l + QStringLiteral("\r\n");
    return t;
}

// Item lines carry the item number in brackets, item 1 unless told otherwise.
QString I(const char* msg, int nItem = 1)
{
    return QString::fromUtf8(msg) + QStringLiteral(" [nItem: ") + QString::number(nItem) + QStringLiteral("]");
}
QString L(const char* msg) { return QString::fromUtf8(msg); }

using Mudanca = std::function<void(TNFe&, TConfiguracoesNFe&)>;

struct Caso {
    const char* nome;
    int modelo;
    Mudanca mudar;
    QStringList esperado;
    // Left false, the runner re-makes the key after the change, so only the rule aimed at fires;
    // true keeps a key broken on purpose.
    bool manterChave = false;  // the change must not re-make the key
};

TProd& P1(TNFe& n) { return n.Det[0].Prod; }
TImposto& Imp1(TNFe& n) { return n.Det[0].Imposto; }

// Puts the note in contingency with a justification and the given entry time; the cases clear the
// justification or move the time to reach 557, 558 and 569.
void Contingencia(TNFe& n, const QDateTime& dhCont)
{
    n.Ide.tpEmis = teContingencia;
    n.Ide.xJust = QStringLiteral("Falha de comunicação com a autorizadora");
    n.Ide.dhCont = dhCont;
}

// Marks the product as GLP by its ANP code and sets the GLP percentage, starting value and taxable
// unit, which rules 856, 854 and 855 check.
void GLP(TProd& p, double pGLP, double vPart, const char* uTrib)
{
    p.comb.cProdANP = 210203001;
    p.comb.pGLP = M(pGLP);
    p.comb.vPart = M(vPart);
    p.uTrib = QString::fromLatin1(uTrib);
}

// An invoice with original 100 and net vLiq; each tuple is a parcel number, a due date counted in
// days from the emission date (at midnight) and a value.
void Fatura(TNFe& n, std::initializer_list<std::tuple<const char*, int, double>> dups, double vLiq = 100)
{
    n.Cobr.Fat.nFat = QStringLiteral("1234");
    n.Cobr.Fat.vOrig = M(100);
    n.Cobr.Fat.vLiq = M(vLiq);
    for (const auto& [nDup, dias, valor] : dups) {
        TDupCollectionItem& d = n.Cobr.Dup.Add();
        d.nDup = QString::fromLatin1(nDup);
        d.dVenc = QDateTime(n.Ide.dEmi.date().addDays(dias), QTime(0, 0));
        d.vDup = M(valor);
    }
}

std::vector<Caso> Casos()
{
    // A well-formed 44-digit key used wherever a case needs a referenced document.
    const QString refChave = QStringLiteral("35240511222333000181550010000001231482137650");
    // Cases are grouped as header, NFC-e, NF-e, downloaders, items, totals and payments; each
    // lists its lines in the order the rules emit them. Some changes necessarily break more than
    // one rule: an invalid emitter CNPJ goes into the re-made key and so also gives 253, and an
    // emitter town in another state also gives 226.
    return {
        // Header, parties and places.
        {"versão 3.00", 55, [](TNFe& n, auto&) { n.infNFe.Versao = 3.00; },
         {L("701-Rejeição: Versão inválida"), L("768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento")}},
        {"versão 3.10 passa 701 e troca 769 por 768", 55, [](TNFe& n, auto&) { n.infNFe.Versao = 3.10; },
         {L("768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento")}},
        {"chave de outro número", 55, [](TNFe& n, auto&) { n.Ide.nNF = 1235; },
         {L("502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes")}, true},
        {"dígito da chave", 55, [](TNFe& n, auto&) {
             // Raises the last digit by one modulo 10 (9 becomes 0), so the key keeps 44 digits
             // but its check digit no longer matches; manterChave keeps the runner from repairing
             // it.
             const int dv = n.infNFe.ID.back().digitValue();
             n.infNFe.ID.chop(1);
             n.infNFe.ID += QString::number((dv + 1) % 10);
         },
         {L("253-Rejeição: Digito Verificador da chave de acesso composta inválida")}, true},
        {"código numérico igual ao número", 55, [](TNFe& n, auto&) { n.Ide.cNF = 1234; },
         {L("897-Rejeição: Código numérico em formato inválido ")}},
        {"UF autorizadora", 55, [](TNFe&, TConfiguracoesNFe& c) { c.WebServices.setUF(QStringLiteral("RJ")); },
         {L("226-Rejeição: Código da UF do Emitente diverge da UF autorizadora")}},
        {"emissão no futuro", 55, [](TNFe& n, auto&) { n.Ide.dEmi = kAgora.addSecs(600); },
         {L("703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento")}},
        {"emissão atrasada", 55, [](TNFe& n, auto&) { n.Ide.dEmi = kAgora.addDays(-31); },
         {L("228-Rejeição: Data de Emissão muito atrasada")}},
        {"município do fato gerador", 55, [](TNFe& n, auto&) { n.Ide.cMunFG = 3550309; },
         {L("270-Rejeição: Código Município do Fato Gerador: dígito inválido")}},
        {"fato gerador em outra UF", 55, [](TNFe& n, auto&) { n.Ide.cMunFG = 3304557; },
         {L("271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente")}},
        {"SVC fora da contingência", 55, [](TNFe& n, auto&) { n.Ide.tpEmis = teSVCAN; },
         {L("570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC")}},
        {"SCAN configurado", 55, [](TNFe&, TConfiguracoesNFe& c) { c.Geral.FormaEmissao = teSCAN; },
         {L("571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN")}},
        {"SVC configurada", 55, [](TNFe&, TConfiguracoesNFe& c) { c.Geral.FormaEmissao = teSVCAN; },
         {L("713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada")}},
        {"ambiente", 55, [](TNFe&, TConfiguracoesNFe& c) { c.WebServices.Ambiente = taHomologacao; },
         {L("252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do ambiente do Web Service)")}},
        {"avulsa em contingência", 55, [](TNFe& n, auto&) { n.Ide.procEmi = peAvulsaFisco; Contingencia(n, kAgora.addSecs(-3600)); },
         {L("370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido")}},
        {"justificativa na emissão normal", 55, [](TNFe& n, auto&) { n.Ide.xJust = QStringLiteral("x"); },
         {L("556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal")}},
        {"contingência sem justificativa", 55, [](TNFe& n, auto&) { Contingencia(n, kAgora.addSecs(-3600)); n.Ide.xJust.clear(); },
         {L("557-A Justificativa de entrada em contingência deve ser informada")}},
        {"contingência no futuro", 55, [](TNFe& n, auto&) { Contingencia(n, kAgora.addSecs(3600)); },
         {L("558-Rejeição: Data de entrada em contingência posterior a data de recebimento")}},
        {"contingência atrasada", 55, [](TNFe& n, auto&) { Contingencia(n, kAgora.addDays(-31)); },
         {L("569-Rejeição: Data de entrada em contingência muito atrasada")}},
        // A key carrying an invalid CNPJ is itself invalid.
        {"CNPJ do emitente", 55, [](TNFe& n, auto&) { n.Emit.CNPJCPF = QStringLiteral("11222333000182"); },
         {L("253-Rejeição: Digito Verificador da chave de acesso composta inválida"), L("207-Rejeição: CNPJ do emitente inválido")}},
        {"município do emitente", 55, [](TNFe& n, auto&) { n.Emit.EnderEmit.cMun = 3550309; },
         {L("272-Rejeição: Código Município do Emitente: dígito inválido")}},
        {"emitente em município de outra UF", 55, [](TNFe& n, auto&) { n.Emit.EnderEmit.cMun = 3304557; },
         {L("226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"),
          L("273-Rejeição: Código Município do Emitente: difere da UF do emitente")}},
        {"IE do emitente vazia", 55, [](TNFe& n, auto&) { n.Emit.IE.clear(); },
         {L("229-Rejeição: IE do emitente não informada"), L("209-Rejeição: IE do emitente inválida ")}},
        {"IE do emitente", 55, [](TNFe& n, auto&) { n.Emit.IE = QStringLiteral("110.042.490.115"); },
         {L("209-Rejeição: IE do emitente inválida ")}},
        {"CNPJ do destinatário", 55, [](TNFe& n, auto&) { n.Dest.CNPJCPF = QStringLiteral("11444777000162"); },
         {L("208-Rejeição: CNPJ do destinatário inválido")}},
        {"retirada no exterior", 55, [](TNFe& n, auto&) { n.Retirada.UF = QStringLiteral("EX"); },
         {L("513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"")}},
        {"município da retirada", 55, [](TNFe& n, auto&) { n.Retirada.UF = QStringLiteral("SP"); n.Retirada.xMun = QStringLiteral("São Paulo"); n.Retirada.cMun = 3550309; },
         {L("276-Rejeição: Código Município do Local de Retirada: dígito inválido")}},
        {"retirada em outra UF", 55, [](TNFe& n, auto&) { n.Retirada.UF = QStringLiteral("RJ"); n.Retirada.xMun = QStringLiteral("São Paulo"); n.Retirada.cMun = 3550308; },
         {L("277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada")}},
        {"entrega no exterior", 55, [](TNFe& n, auto&) { n.Entrega.UF = QStringLiteral("EX"); n.Entrega.cMun = 3550308; },
         {L("515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\""),
          L("279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega")}},
        {"município da entrega", 55, [](TNFe& n, auto&) { n.Entrega.UF = QStringLiteral("SP"); n.Entrega.xMun = QStringLiteral("São Paulo"); n.Entrega.cMun = 3550309; },
         {L("278-Rejeição: Código Município do Local de Entrega: dígito inválido")}},
        {"CNPJ do transportador", 55, [](TNFe& n, auto&) { n.Transp.Transporta.CNPJCPF = QStringLiteral("11444777000162"); },
         {L("542-Rejeição: CNPJ do Transportador inválido")}},
        {"CPF do transportador", 55, [](TNFe& n, auto&) { n.Transp.Transporta.CNPJCPF = QStringLiteral("12345678901"); },
         {L("543-Rejeição: CPF do Transportador inválido")}},
        {"transportador sem UF", 55, [](TNFe& n, auto&) { n.Transp.Transporta.IE = QStringLiteral("ISENTO"); },
         {L("559-Rejeição: UF do Transportador não informada"), L("544-Rejeição: IE do Transportador inválida")}},
        {"IE do transportador", 55, [](TNFe& n, auto&) { n.Transp.Transporta.IE = QStringLiteral("123"); n.Transp.Transporta.UF = QStringLiteral("SP"); },
         {L("544-Rejeição: IE do Transportador inválida")}},

        // NFC-e.
        {"NFC-e de 6 minutos atrás", 65, [](TNFe& n, auto&) { n.Ide.dEmi = kAgora.addSecs(-6 * 60); },
         {L("704-Rejeição: NFC-e com Data-Hora de emissão atrasada")}},
        {"NFC-e de 4 minutos atrás", 65, [](TNFe& n, auto&) { n.Ide.dEmi = kAgora.addSecs(-4 * 60); }, {}},
        {"NFC-e com saída", 65, [](TNFe& n, auto&) { n.Ide.dSaiEnt = kAgora; }, {L("705-Rejeição: NFC-e com data de entrada/saída")}},
        {"NFC-e de entrada", 65, [](TNFe& n, auto&) { n.Ide.tpNF = tnEntrada; }, {L("706-Rejeição: NFC-e para operação de entrada")}},
        {"NFC-e interestadual", 65, [](TNFe& n, auto&) { n.Ide.idDest = doInterestadual; },
         {L("707-NFC-e para operação interestadual ou com o exterior")}},
        {"NFC-e em retrato", 65, [](TNFe& n, auto&) { n.Ide.tpImp = tiRetrato; }, {L("709-Rejeição: NFC-e com formato de DANFE inválido")}},
        {"NFC-e no SCAN", 65, [](TNFe& n, auto&) { n.Ide.tpEmis = teSCAN; },
         {L("570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"),
          L("782-Rejeição: NFC-e não é autorizada pelo SCAN")}},
        {"NFC-e na SVC", 65, [](TNFe& n, auto&) { n.Ide.tpEmis = teSVCRS; },
         {L("570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"),
          L("783-Rejeição: NFC-e não é autorizada pela SVC")}},
        {"NFC-e de devolução", 65, [](TNFe& n, auto&) { n.Ide.finNFe = fnDevolucao; },
         {L("715-Rejeição: Rejeição: NFC-e com finalidade inválida"),
          L("871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento")}},
        {"NFC-e não consumidor final", 65, [](TNFe& n, auto&) { n.Ide.indFinal = cfNao; },
         {L("716-Rejeição: NFC-e em operação não destinada a consumidor final")}},
        {"NFC-e pela internet", 65, [](TNFe& n, auto&) { n.Ide.indPres = pcInternet; }, {L("717-Rejeição: NFC-e em operação não presencial")}},
        {"NFC-e com referência", 65, [refChave](TNFe& n, auto&) { n.Ide.NFref.Add().refNFe = refChave; },
         {L("708-Rejeição: NFC-e não pode referenciar documento fiscal")}},
        {"NFC-e com IE ST", 65, [](TNFe& n, auto&) { n.Emit.IEST = QStringLiteral("123"); },
         {L("718-Rejeição: NFC-e não deve informar IE de Substituto Tributário")}},
        {"NFC-e entregue sem endereço", 65,
         [](TNFe& n, auto&) {
             // The transporter's CNPJ and name keep 786 (no transporter) from firing, so the
             // missing recipient address alone gives 787.
             n.Ide.indPres = pcEntregaDomicilio;
             n.Transp.Transporta.CNPJCPF = QStringLiteral("11444777000161");
             n.Transp.Transporta.xNome = QStringLiteral("Entregas Ltda");
         },
         {L("787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário")}},
        {"NFC-e a contribuinte", 65, [](TNFe& n, auto&) { n.Dest.indIEDest = inContribuinte; },
         {L("789-Rejeição: NFC-e para destinatário contribuinte de ICMS")}},
        {"NFC-e com IE do destinatário", 65, [](TNFe& n, auto&) { n.Dest.IE = QStringLiteral("1"); },
         {L("729-Rejeição: NFC-e com informação da IE do destinatário")}},
        {"NFC-e com Suframa", 65, [](TNFe& n, auto&) { n.Dest.ISUF = QStringLiteral("1"); }, {L("730-Rejeição: NFC-e com Inscrição Suframa")}},
        {"NFC-e com frete", 65, [](TNFe& n, auto&) { n.Transp.modFrete = mfContaEmitente; }, {L("753-Rejeição: NFC-e com Frete")}},
        {"NFC-e com transportador", 65, [](TNFe& n, auto&) { n.Transp.Transporta.xMun = QStringLiteral("Santos"); n.Transp.Transporta.xNome = QStringLiteral("X"); },
         {L("754-Rejeição: NFC-e com dados do Transportador")}},
        {"NFC-e entregue sem transportador", 65,
         [](TNFe& n, auto&) { n.Ide.indPres = pcEntregaDomicilio; n.Dest.EnderDest.xLgr = QStringLiteral("Rua A"); },
         {L("786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador")}},
        {"NFC-e com retenção", 65, [](TNFe& n, auto&) { n.Transp.retTransp.CFOP = QStringLiteral("5352"); n.Transp.retTransp.vServ = M(1); },
         {L("755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte")}},
        {"NFC-e com veículo", 65, [](TNFe& n, auto&) { n.Transp.veicTransp.placa = QStringLiteral("ABC1D23"); n.Transp.veicTransp.UF = QStringLiteral("SP"); },
         {L("756-Rejeição: NFC-e com dados do veículo de Transporte")}},
        {"NFC-e com reboque", 65, [](TNFe& n, auto&) { n.Transp.Reboque.Add(); },
         {L("757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte")}},
        {"NFC-e com vagão", 65, [](TNFe& n, auto&) { n.Transp.vagao = QStringLiteral("V1"); }, {L("758-Rejeição: NFC-e com dados do Vagão de Transporte")}},
        {"NFC-e com balsa", 65, [](TNFe& n, auto&) { n.Transp.balsa = QStringLiteral("B1"); }, {L("759-Rejeição: NFC-e com dados da Balsa de Transporte")}},
        {"NFC-e com fatura", 65, [](TNFe& n, auto&) { n.Cobr.Fat.nFat = QStringLiteral("1"); },
         {L("760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)")}},
        {"NFC-e sem pagamento", 65, [](TNFe& n, auto&) { n.pag.Clear(); },
         {L("769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento"),
          L("865-Rejeição: Total dos pagamentos menor que o total da nota")}},
        {"NFC-e com compra", 65, [](TNFe& n, auto&) { n.compra.xPed = QStringLiteral(" P1 "); },
         {L("762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)")}},
        {"NFC-e com cana", 65, [](TNFe& n, auto&) { n.cana.fordia.Add(); }, {L("763-Rejeição: NFC-e com dados de aquisição de Cana")}},

        // NF-e.
        {"saída muito adiante", 55, [](TNFe& n, auto&) { n.Ide.dSaiEnt = kAgora.addDays(31); },
         {L("504-Rejeição: Data de Entrada/Saída posterior ao permitido")}},
        {"saída muito atrás", 55, [](TNFe& n, auto&) { n.Ide.dSaiEnt = kAgora.addDays(-31); },
         {L("505-Rejeição: Data de Entrada/Saída anterior ao permitido"),
          L("506-Rejeição: Data de Saída menor que a Data de Emissão")}},
        {"saída antes da emissão", 55, [](TNFe& n, auto&) { n.Ide.dSaiEnt = n.Ide.dEmi.addSecs(-3600); },
         {L("506-Rejeição: Data de Saída menor que a Data de Emissão")}},
        {"NF-e com DANFE de NFC-e", 55, [](TNFe& n, auto&) { n.Ide.tpImp = tiNFCe; }, {L("710-Rejeição: NF-e com formato de DANFE inválido")}},
        {"NF-e off-line", 55, [](TNFe& n, auto&) { n.Ide.tpEmis = teOffLine; n.Ide.xJust = QStringLiteral("Sem conexão com a internet"); },
         {L("711-Rejeição: NF-e com contingência off-line")}},
        {"complementar sem referência", 55, [](TNFe& n, auto&) { n.Ide.finNFe = fnComplementar; },
         {L("254-Rejeição: NF-e complementar não possui NF referenciada")}},
        {"complementar com duas referências", 55,
         [refChave](TNFe& n, auto&) { n.Ide.finNFe = fnComplementar; n.Ide.NFref.Add().refNFe = refChave; n.Ide.NFref.Add().refNFe = refChave; },
         {L("255-Rejeição: NF-e complementar possui mais de uma NF referenciada")}},
        {"complementar de outro CNPJ", 55,
         [](TNFe& n, auto&) { n.Ide.finNFe = fnComplementar; n.Ide.NFref.Add().RefNF.CNPJ = QStringLiteral("99888777000100"); },
         {L("269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada")}},
        {"complementar de outra UF", 55,
         [](TNFe& n, auto&) {
             // The reference shares the emitter's CNPJ, so 269 stays quiet, and only its UF 33
             // differs from the note.
             n.Ide.finNFe = fnComplementar;
             TRefNF& r = n.Ide.NFref.Add().RefNF;
             r.CNPJ = n.Emit.CNPJCPF;
             r.nNF = 10;
             r.cUF = 33;
         },
         {L("678-Rejeição: NF referenciada com UF diferente da NF-e complementar")}},
        {"devolução sem referência", 55, [](TNFe& n, auto&) { n.Ide.finNFe = fnDevolucao; n.pag[0].tPag = fpSemPagamento; n.pag[0].vPag = M(0); },
         {L("321-Rejeição: NF-e devolução não possui NF referenciada")}},
        {"NF-e com entrega a domicílio", 55, [](TNFe& n, auto&) { n.Ide.indPres = pcEntregaDomicilio; },
         {L("794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio")}},
        {"CPF do destinatário", 55, [](TNFe& n, auto&) { n.Dest.CNPJCPF = QStringLiteral("12345678901"); },
         {L("237-Rejeição: CPF do destinatário inválido")}},
        {"interestadual sem documento", 55, [](TNFe& n, auto&) { n.Ide.idDest = doInterestadual; n.Dest.CNPJCPF.clear(); n.Dest.EnderDest.UF = QStringLiteral("RJ"); },
         {L("721-Rejeição: Operação interestadual deve informar CNPJ ou CPF")}},
        {"estrangeiro em operação interna", 55, [](TNFe& n, auto&) { n.Dest.idEstrangeiro = QStringLiteral("US-1"); },
         {L("723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final")}},
        {"destinatário sem nome", 55, [](TNFe& n, auto&) { n.Dest.xNome = QStringLiteral("  "); }, {L("724-Rejeição: NF-e sem o nome do destinatário")}},
        {"destinatário sem endereço", 55, [](TNFe& n, auto&) { n.Dest.EnderDest.xLgr.clear(); },
         {L("726-Rejeição: NF-e sem a informação de endereço do destinatário")}},
        {"exterior sem 9999999", 55,
         [](TNFe& n, auto&) { n.Ide.idDest = doExterior; n.Dest.EnderDest.UF = QStringLiteral("EX"); n.Dest.EnderDest.cMun = 3550308; },
         {L("509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior")}},
        {"exterior com UF", 55, [](TNFe& n, auto&) { n.Ide.idDest = doExterior; }, {L("727-Rejeição: Operação com Exterior e UF diferente de EX")}},
        {"interestadual para EX", 55,
         [](TNFe& n, auto&) { n.Ide.idDest = doInterestadual; n.Dest.EnderDest.UF = QStringLiteral("EX"); n.Dest.EnderDest.cMun = 9999999; },
         {L("771-Rejeição: Operação Interestadual e UF de destino com EX")}},
        {"interna para outra UF não presencial", 55, [](TNFe& n, auto&) { n.Dest.EnderDest.UF = QStringLiteral("RJ"); n.Ide.indPres = pcInternet; },
         {L("773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial")}},
        {"exterior a contribuinte", 55,
         [](TNFe& n, auto&) {
             // UF EX and town 9999999 keep 509 and 727 quiet, leaving the contributor recipient as
             // the only fault.
             n.Ide.idDest = doExterior;
             n.Dest.EnderDest.UF = QStringLiteral("EX");
             n.Dest.EnderDest.cMun = 9999999;
             n.Dest.indIEDest = inContribuinte;
         },
         {L("790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS")}},
        {"NF-e sem pagamento", 55, [](TNFe& n, auto&) { n.pag.Clear(); }, {L("769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento")}},
        {"presencial fora do estabelecimento", 55, [](TNFe& n, auto&) { n.Ide.indPres = pcPresencialForaEstabelecimento; },
         {L("864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF referenciada")}},
        {"interestadual com veículo", 55,
         [](TNFe& n, auto&) {
             n.Ide.idDest = doInterestadual;
             n.Dest.EnderDest.UF = QStringLiteral("RJ");
             n.Transp.veicTransp.placa = QStringLiteral("ABC1D23");
             n.Transp.Reboque.Add();
         },
         {L("868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados")}},
        {"desconto maior que a fatura", 55,
         [](TNFe& n, auto&) { Fatura(n, {}, -10); n.Cobr.Fat.vDesc = M(110); },
         {L("895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura")}},
        {"líquido da fatura", 55, [](TNFe& n, auto&) { Fatura(n, {}, 90); },
         {L("896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto")}},
        {"parcela sem número", 55, [](TNFe& n, auto&) { Fatura(n, {{"", 30, 100}}); },
         {L("857-Rejeição: Número da parcela inválido ou não informado")}},
        {"parcela antes da emissão", 55, [](TNFe& n, auto&) { Fatura(n, {{"001", -1, 100}}); },
         {L("894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão"),
          L("867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da parcela anterior")}},
        {"parcelas fora de ordem", 55, [](TNFe& n, auto&) { Fatura(n, {{"001", 30, 50}, {"002", 20, 50}}); },
         {L("867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da parcela anterior")}},
        {"parcelas somam mais que o líquido", 55, [](TNFe& n, auto&) { Fatura(n, {{"001", 30, 60}, {"002", 60, 40.01}}); }, {}},
        {"parcelas um centavo a menos", 55, [](TNFe& n, auto&) { Fatura(n, {{"001", 30, 60}, {"002", 60, 39.99}}); },
         {L("872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura")}},

        // Authorised downloaders.
        {"CPF autorizado", 55, [](TNFe& n, auto&) { n.autXML.Add().CNPJCPF = QStringLiteral("12345678901"); },
         {L("325-Rejeição: CPF autorizado para download inválido")}},
        {"CNPJ autorizado", 55, [](TNFe& n, auto&) { n.autXML.Add().CNPJCPF = QStringLiteral("11444777000162"); },
         {L("323-Rejeição: CNPJ autorizado para download inválido")}},

        // Items.
        {"NCM incompleto", 55, [](TNFe& n, auto&) { P1(n).NCM = QStringLiteral("4901"); },
         {I("777-Rejeição: Obrigatória a informação do NCM completo")}},
        {"NFC-e com CSOSN 101", 65, [](TNFe& n, auto&) { Imp1(n).ICMS.CSOSN = csosn101; }, {I("383-Rejeição: NFC-e Item com CSOSN indevido")}},
        {"NFC-e com CST 10", 65, [](TNFe& n, auto&) { Imp1(n).ICMS.CST = cst10; }, {I("766-Rejeição: NFC-e Item com CST indevido")}},
        {"NFC-e com CFOP interestadual", 65, [](TNFe& n, auto&) { n.Det[1].Prod.CFOP = QStringLiteral("6102"); },
         {I("725-Rejeição: NFC-e com CFOP inválido", 2)}},
        {"NFC-e com item fora do total", 65, [](TNFe& n, auto&) { n.Det[1].Prod.IndTot = itNaoSomaTotalNFe; },
         {I("774-Rejeição: NFC-e com indicador de item não participante do total", 2),
          L("531-Rejeição: Total da BC ICMS difere do somatório dos itens"),
          L("532-Rejeição: Total do ICMS difere do somatório dos itens"),
          L("564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"),
          L("610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.")}},
        {"NFC-e com veículo novo", 65, [](TNFe& n, auto&) { P1(n).veicProd.chassi = QStringLiteral("9BW"); },
         {I("736-Rejeição: NFC-e com grupo de Veículos novos")}},
        {"NFC-e com medicamento", 65, [](TNFe& n, auto&) { P1(n).med.Add(); }, {I("737-Rejeição: NFC-e com grupo de Medicamentos")}},
        {"NFC-e com arma", 65, [](TNFe& n, auto&) { P1(n).arma.Add(); }, {I("738-Rejeição: NFC-e com grupo de Armamentos")}},
        {"NFC-e com RECOPI", 65, [](TNFe& n, auto&) { P1(n).nRECOPI = QStringLiteral("1"); }, {I("348-Rejeição: NFC-e com grupo RECOPI")}},
        {"NFC-e com diferimento", 65, [](TNFe& n, auto&) { Imp1(n).ICMS.CST = cst51; },
         {I("766-Rejeição: NFC-e Item com CST indevido"), I("740-Rejeição: NFC-e com CST 51-Diferimento")}},
        {"NFC-e com partilha", 65, [](TNFe& n, auto&) { Imp1(n).ICMS.CST = cstPart10; },
         {I("741-Rejeição: NFC-e com Partilha de ICMS entre UF")}},
        {"NFC-e com IPI", 65, [](TNFe& n, auto&) { Imp1(n).IPI.cEnq = QStringLiteral("999"); }, {I("742-Rejeição: NFC-e com grupo do IPI")}},
        {"NFC-e com II", 65, [](TNFe& n, auto&) { Imp1(n).II.vDespAdu = M(1); }, {I("743-Rejeição: NFC-e com grupo do II")}},
        {"NFC-e com PIS-ST", 65, [](TNFe& n, auto&) { Imp1(n).PISST.qBCProd = 1; }, {I("746-Rejeição: NFC-e com grupo do PIS-ST")}},
        {"NFC-e com COFINS-ST", 65, [](TNFe& n, auto&) { Imp1(n).COFINSST.pCOFINS = M(1); }, {I("749-Rejeição: NFC-e com grupo da COFINS-ST")}},
        {"GLP sem valor de partida", 55, [](TNFe& n, auto&) { GLP(P1(n), 100, 0, "kg"); },
         {I("856-Rejeição: Campo valor de partida não preenchido para produto GLP")}},
        {"valor comercial no limite", 55, [](TNFe& n, auto&) { P1(n).qCom = 3; P1(n).vUnCom = 20.003333; }, {}},
        {"valor comercial além do limite", 55, [](TNFe& n, auto&) { P1(n).qCom = 3; P1(n).vUnCom = 20.003334; },
         {I("629-Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade Comercial")}},
        {"valor tributável", 55, [](TNFe& n, auto&) { P1(n).vUnTrib = 60.02; },
         {I("630-Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade Tributável")}},
        {"valor do ICMS", 55, [](TNFe& n, auto&) { Imp1(n).ICMS.vICMS = M(10.82); n.Total.ICMSTot.vICMS = M(18.02); },
         {I("528-Rejeição: Valor do ICMS difere do produto BC e Alíquota")}},
        {"isenção ZFM sem Suframa", 55, [](TNFe& n, auto&) { Imp1(n).ICMS.motDesICMS = mdiSuframa; },
         {I("625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM")}},
        {"ISSQN sem inscrição municipal", 55, [](TNFe& n, auto&) { Imp1(n).ISSQN.cMunFG = 3550308; },
         {I("530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal")}},
        {"município do ISSQN", 55, [](TNFe& n, auto&) { n.Emit.IM = QStringLiteral("123"); Imp1(n).ISSQN.cMunFG = 3550309; },
         {I("287-Rejeição: Código Município do FG - ISSQN: dígito inválido")}},
        {"GTIN inválido", 55, [](TNFe& n, auto&) { P1(n).cEAN = QStringLiteral("9788535902779"); },
         {I("611-Rejeição: GTIN (cEAN) inválido"), I("882-Rejeição: GTIN (cEAN) com prefixo inválido")}},
        {"GTIN de uso interno", 55, [](TNFe& n, auto&) { P1(n).cEAN = P1(n).cEANTrib = QStringLiteral("2000000000008"); },
         {I("882-Rejeição: GTIN (cEAN) com prefixo inválido"),
          I("884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido")}},
        {"GTIN sem o tributável", 55, [](TNFe& n, auto&) { P1(n).cEANTrib = QStringLiteral("SEM GTIN"); },
         {I("885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável")}},
        {"GTIN tributável inválido", 55, [](TNFe& n, auto&) { P1(n).cEANTrib = QStringLiteral("9788535902779"); },
         {I("612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido"),
          I("884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido")}},
        {"GTIN tributável sem o GTIN", 55, [](TNFe& n, auto&) { P1(n).cEAN = QStringLiteral("SEM GTIN"); },
         {I("886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN")}},
        {"sem GTIN", 55, [](TNFe& n, auto&) { P1(n).cEAN.clear(); P1(n).cEANTrib.clear(); },
         {I("889-Rejeição: Obrigatória a informação do GTIN para o produto")}},
        {"escala não relevante sem fabricante", 55, [](TNFe& n, auto&) { P1(n).indEscala = ieNaoRelevante; },
         {I("879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante")}},
        {"CNPJ do fabricante", 55, [](TNFe& n, auto&) { P1(n).CNPJFab = QStringLiteral("11222333000182"); },
         {I("489-Rejeição: CNPJFab informado inválido (DV ou zeros)")}},
        {"GLP em unidades", 55, [](TNFe& n, auto&) { GLP(P1(n), 100, 1, "UN"); },
         {I("854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado")}},
        {"lote fabricado depois", 55,
         [](TNFe& n, auto&) { TRastroCollectionItem& r = P1(n).rastro.Add(); r.dFab = n.Ide.dEmi.addDays(1); r.dVal = n.Ide.dEmi.addDays(365); },
         {I("877-Rejeição: Data de fabricação maior que a data de processamento")}},
        {"lote vencido antes de fabricado", 55,
         [](TNFe& n, auto&) { TRastroCollectionItem& r = P1(n).rastro.Add(); r.dFab = n.Ide.dEmi.addDays(-10); r.dVal = n.Ide.dEmi.addDays(-20); },
         {I("870-Rejeição: Data de validade incompatível com data de fabricação")}},
        {"medicamento sem rastro", 55, [](TNFe& n, auto&) { P1(n).med.Add().cProdANVISA = QStringLiteral("1234567890123"); },
         {I("873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade")}},
        {"percentual de GLP em outro produto", 55, [](TNFe& n, auto&) { P1(n).comb.pGNn = M(10); },
         {I("461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP")}},
        {"percentuais de GLP", 55, [](TNFe& n, auto&) { GLP(P1(n), 90, 1, "KG"); },
         {I("855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100")}},

        // Totals.
        {"interestadual na mesma UF", 55, [](TNFe& n, auto&) { n.Ide.idDest = doInterestadual; n.Entrega.UF = QStringLiteral("SP"); },
         {L("772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente")}},
        {"interestadual com combustível de outra UF", 55,
         [](TNFe& n, auto&) { n.Ide.idDest = doInterestadual; n.Entrega.UF = QStringLiteral("SP"); P1(n).comb.UFcons = QStringLiteral("RJ"); }, {}},
        {"BC do ICMS", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vBC = M(99); }, {L("531-Rejeição: Total da BC ICMS difere do somatório dos itens")}},
        {"ICMS", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vICMS = M(17.99); }, {L("532-Rejeição: Total do ICMS difere do somatório dos itens")}},
        {"ICMS desonerado", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vICMSDeson = M(1); },
         {L("795-Rejeição: Total do ICMS desonerado difere do somatório dos itens")}},
        {"BC do ICMS-ST", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vBCST = M(1); }, {L("533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens")}},
        {"ICMS-ST", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vST = M(1); }, {L("534-Rejeição: Total do ICMS-ST difere do somatório dos itens")}},
        {"produtos dentro da tolerância", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vProd = M(100.009); }, {}},
        {"produtos", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vProd = M(100.01); },
         {L("564-Rejeição: Total do Produto / Serviço difere do somatório dos itens")}},
        {"frete", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vFrete = M(1); }, {L("535-Rejeição: Total do Frete difere do somatório dos itens")}},
        {"seguro", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vSeg = M(1); }, {L("536-Rejeição: Total do Seguro difere do somatório dos itens")}},
        {"desconto", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vDesc = M(1); }, {L("537-Rejeição: Total do Desconto difere do somatório dos itens")}},
        {"II", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vII = M(1); }, {L("601-Rejeição: Total do II difere do somatório dos itens")}},
        {"IPI", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vIPI = M(1); }, {L("538-Rejeição: Total do IPI difere do somatório dos itens")}},
        {"PIS", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vPIS = M(1); },
         {L("602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS")}},
        {"COFINS", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vCOFINS = M(1); },
         {L("603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS")}},
        {"outras despesas", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vOutro = M(1); }, {L("604-Rejeição: Total do vOutro difere do somatório dos itens")}},
        {"PIS dos serviços", 55, [](TNFe& n, auto&) { n.Total.ISSQNtot.vPIS = M(1); },
         {L("608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN")}},
        {"COFINS dos serviços", 55, [](TNFe& n, auto&) { n.Total.ISSQNtot.vCOFINS = M(1); },
         {L("609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN")}},
        {"FCP", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vFCP = M(1); }, {L("861-Rejeição: Total do FCP difere do somatório dos itens")}},
        {"FCP-ST", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vFCPST = M(1); }, {L("862-Rejeição: Total do FCP ST difere do somatório dos itens")}},
        {"FCP-ST na NFC-e não é comparado", 65, [](TNFe& n, auto&) { n.Total.ICMSTot.vFCPST = M(1); }, {}},
        {"FCP-ST retido", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vFCPSTRet = M(1); },
         {L("859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens")}},
        {"IPI devolvido", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vIPIDevol = M(1); },
         {L("863-Rejeição: Total do IPI devolvido difere do somatório dos itens")}},
        {"total da nota", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vNF = M(101); },
         {L("610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.")}},
        {"total da nota em importação não é comparado", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vNF = M(101); n.Det[1].Prod.CFOP = QStringLiteral("3102"); }, {}},
        {"tributos aproximados", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vTotTrib = M(1); },
         {L("685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens")}},
        {"serviço com PIS no total do ISSQN", 55,
         [](TNFe& n, auto&) {
             // Adds a service item under ISSQN with zero ICMS, gives the emitter a municipal
             // registration, and raises the ISSQN totals, the note total and the payment to match
             // it, so every total agrees and no line is expected.
             TDetCollectionItem s = nfewtest::ItemLivro(3, 50);
             s.Prod.NCM = QStringLiteral("00");
             s.Imposto.ISSQN.cListServ = QStringLiteral("01.01");
             s.Imposto.ICMS.vBC = s.Imposto.ICMS.vICMS = M(0);
             n.Det.Add() = s;
             n.Emit.IM = QStringLiteral("123");
             n.Total.ISSQNtot.vServ = M(50);
             n.Total.ISSQNtot.vPIS = s.Imposto.PIS.vPIS;
             n.Total.ISSQNtot.vCOFINS = s.Imposto.COFINS.vCOFINS;
             n.Total.ICMSTot.vNF = M(150);
             n.pag[0].vPag = M(150);
         },
         {}},

        // Payments.
        {"NFC-e sem pagamento informado", 65, [](TNFe& n, auto&) { n.pag[0].tPag = fpSemPagamento; },
         {L("899-Rejeição: Informado incorretamente o campo meio de pagamento")}},
        {"NFC-e paga a menos", 65, [](TNFe& n, auto&) { n.pag[0].vPag = M(90); }, {L("865-Rejeição: Total dos pagamentos menor que o total da nota")}},
        {"pago a mais sem troco", 55, [](TNFe& n, auto&) { n.pag[0].vPag = M(120); },
         {L("866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota")}},
        {"troco incorreto", 55, [](TNFe& n, auto&) { n.pag[0].vPag = M(120); n.pag.vTroco = M(10); },
         {L("869-Rejeição: Valor do troco incorreto")}},
        {"troco correto", 65, [](TNFe& n, auto&) { n.pag[0].vPag = M(120); n.pag.vTroco = M(20); }, {}},
        {"devolução com pagamentos", 55,
         [refChave](TNFe& n, auto&) { n.Ide.finNFe = fnDevolucao; n.Ide.NFref.Add().refNFe = refChave;
             // A copy of the first payment makes two payments that are not "sem pagamento", and
             // 871 is reported once for each.
             const TpagCollectionItem p = n.pag[0];
             n.pag.Add() = p;
         },
         {L("871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"),
          L("871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento")}},
        {"NFC-e 3.10 paga a menos", 65, [](TNFe& n, auto&) { n.infNFe.Versao = 3.10; n.pag[0].vPag = M(90); },
         {L("767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal")}},
    };
}

}  // namespace

TEST(NFeBusinessRulesTest, NotasLimpasPassam)
{
    // Both a clean NF-e and a clean NFC-e give an empty text and a true result.
    for (int modelo : {55, 65}) {
        SCOPED_TRACE(modelo);
        bool ok = false;
        EXPECT_EQ(Verificar(Base(modelo), Conf(), &ok).toStdString(), "");
        EXPECT_TRUE(ok);
    }
}

// Each rule broken by one small change gives exactly its line, in the order of the rules.
TEST(NFeBusinessRulesTest, CadaRegraQuebradaDaSuaMensagem)
{
    // Each case starts from a fresh base note and configuration, so no change leaks into the next
    // case.
    for (const Caso& c : Casos()) {
        SCOPED_TRACE(c.nome);
        TNFe n = Base(c.modelo);
        TConfiguracoesNFe conf = Conf();
        c.mudar(n, conf);
        // The key is re-made after the change, so a changed number or CNPJ still matches it unless
        // the case breaks the key on purpose.
        if (!c.manterChave) Chavear(n);
        bool ok = true;
        // Compared as std::string so a mismatch prints both texts in full.
        EXPECT_EQ(Verificar(n, conf, &ok).toStdString(), Texto(n.Ide.nNF, c.esperado).toStdString());
        // The result is false exactly when lines are expected. The empty-list cases pin limits: 4
        // minutes, 3 × 20.003333 = 60.009999, a product total of 100.009, parcels summing to
        // 100.01 and correct change all pass, while 6 minutes, 3 × 20.003334 = 60.010002, 100.01
        // and parcels summing to 99.99 fail.
        EXPECT_EQ(ok, c.esperado.isEmpty());
    }
}

// The container checks every note with the clock of the emitter's state; notes with the same number
// and the same failures report their text once, notes with other numbers add their own.
TEST(NFeBusinessRulesTest, ContainerJuntaOsTextos)
{
    // The container builds its own "now" from the configuration, unlike the single-note runner
    // above.
    TRIRiNFe comp;
    TConfiguracoesNFe& c = comp.Configuracoes();
    c.WebServices.setUF(QStringLiteral("SP"));
    c.WebServices.Ambiente = taProducao;
    TNotasFiscais& notas = comp.NotasFiscais();
    // Starts non-empty to show that checking an empty list clears the text.
    QString erros = QStringLiteral("velho");
    EXPECT_TRUE(notas.ValidarRegrasdeNegocios(erros));
    EXPECT_TRUE(erros.isEmpty());

    // Notes are dated from SP's clock, so the emission-date rules do not fire and only the total
    // rule is tested.
    const QDateTime agora = NowInStateTimeZone(c.WebServices.TimeZoneConf, QStringLiteral("SP"));
    // Each call adds a base NF-e with the given number and total, re-keys it and returns a pointer
    // to the added note.
    const auto nota = [&](int nNF, double vNF) {
        NotaFiscal& nf = notas.Add();
        nf.NFe = Base(55);
        nf.NFe.Ide.nNF = nNF;
        // Two minutes before the SP clock, inside the emission window.
        nf.NFe.Ide.dEmi = agora.addSecs(-120);
        // A total of 101 against items that add up to 100 gives rule 610, as the "total da nota"
        // case shows.
        nf.NFe.Total.ICMSTot.vNF = M(vNF);
        // Re-keyed because nNF changed.
        Chavear(nf.NFe);
        return &nf;
    };
    NotaFiscal* limpa = nota(1, 100);
    EXPECT_TRUE(notas.ValidarRegrasdeNegocios(erros)) << erros.toStdString();
    EXPECT_TRUE(limpa->ErroRegrasdeNegocios().isEmpty());

    const QString linha610 = L("610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.");
    // Two notes with number 2 and the same failure appear as one block in the joined text.
    nota(2, 101);
    nota(2, 101);
    EXPECT_FALSE(notas.ValidarRegrasdeNegocios(erros));
    // Each note block ends with an extra CRLF after its own lines.
    EXPECT_EQ(erros, Texto(2, {linha610}) + QStringLiteral("\r\n"));

    // A note with another number adds its own block after the first.
    nota(3, 101);
    EXPECT_FALSE(notas.ValidarRegrasdeNegocios(erros));
    EXPECT_EQ(erros, Texto(2, {linha610}) + QStringLiteral("\r\n") + Texto(3, {linha610}) + QStringLiteral("\r\n"));

    // The text is replaced on every check.
    NotaFiscal& n3 = notas.Items(3);
    n3.NFe.Total.ICMSTot.vNF = M(100);
    // Checking a single note replaces its earlier failure text, here with an empty one.
    EXPECT_TRUE(n3.ValidarRegrasdeNegocios());
    EXPECT_TRUE(n3.ErroRegrasdeNegocios().isEmpty());
}

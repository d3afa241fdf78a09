/*
 * Implements the slip component, which owns its bank, its beneficiary and its list of titles.
 * Required data is checked through the current bank layout before any output. Printing, PDF, HTML
 * and JPG output go to a linked print component, whose link is kept on both sides and dropped when
 * either side changes or this object is destroyed. E-mail goes through a linked mail component,
 * which attaches the generated PDF or HTML file. The same class also writes the standard
 * instruction lines of a title, lists occurrence types by their enum names, maps bank numbers to
 * collection types and runs web-service sends, clearing the query results at the start of each
 * send.
 */
#include "boletos/component/Boleto.h"

#include "boletos/component/BoletoException.h"
#include "boletos/component/webservices/BoletoWS.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zc::boletos {

// ---- Lists and links ----

int TListadeBoletos::Add(std::unique_ptr<TRIRiTitulo> titulo) {
    // Takes ownership and returns the new item's index, which is the list size minus one after the
    // push.
    m_itens.push_back(std::move(titulo));
    return int(m_itens.size()) - 1;
}

// Matches by pointer identity, not content. A title that is not in the list gives -1.
int TListadeBoletos::IndexOf(const TRIRiTitulo* titulo) const {
    for (size_t i = 0; i < m_itens.size(); ++i)
        if (m_itens[i].get() == titulo) return int(i);
    return -1;
}

TRIRiMail::~TRIRiMail() = default;

// The bank is built first because TRIRiBanco's constructor rejects a null owner, and this object
// supplies a non-null one.
TRIRiBoleto::TRIRiBoleto(QObject* parent) : QObject(parent) {
    m_banco = std::make_unique<TRIRiBanco>(this);
    m_cedente = std::make_unique<TRIRiCedente>(this);
}

TRIRiBoleto::~TRIRiBoleto() {
    // Titles read the bank and the beneficiary while they go, so they go first.
    m_titulos.Clear();
    // The print component's back-pointer is cleared only if it still names this object, so a
    // component since linked to another TRIRiBoleto keeps that link.
    if (m_boletoFC && m_boletoFC->m_boleto == this) m_boletoFC->m_boleto = nullptr;
}

void TRIRiBoleto::setRIRiBoletoFC(TRIRiBoletoFCClass* fc) {
    // The early return for the same component, together with the check before setRIRiBoleto, keeps
    // the two sides from relinking each other again and again if that setter links back to here.
    TRIRiBoletoFCClass* anterior = m_boletoFC.data();
    if (fc == anterior) return;
    m_boletoFC = nullptr;
    // The old component's back-pointer is cleared directly, and only if it still points here.
    if (anterior && anterior->m_boleto == this) anterior->m_boleto = nullptr;
    m_boletoFC = fc;
    if (fc && fc->RIRiBoleto() != this) fc->setRIRiBoleto(this);
}

TRIRiTitulo& TRIRiBoleto::CriarTituloNaLista() {
    // The reference is taken before the move because the unique_ptr is empty afterwards. It stays
    // valid while the list holds the title.
    auto titulo = std::make_unique<TRIRiTitulo>(this);
    TRIRiTitulo& r = *titulo;
    m_titulos.Add(std::move(titulo));
    return r;
}

// ---- Required data ----

void TRIRiBoleto::ChecarDadosObrigatorios() {
    // Runs the five required-data checks of the current layout in a fixed order: beneficiary name,
    // account, account check digit, agency, agency check digit.
    TRIRiBancoClass& layout = m_banco->BancoClass();
    layout.EhObrigatorioNomeBeneficiario();
    layout.EhObrigatorioConta();
    layout.EhObrigatorioContaDV();
    layout.EhObrigatorioAgencia();
    layout.EhObrigatorioAgenciaDV();
}

// Each of these runs a single check from the current layout.
void TRIRiBoleto::EhObrigatorioAgencia() { m_banco->BancoClass().EhObrigatorioAgencia(); }
void TRIRiBoleto::EhObrigatorioAgenciaDV() { m_banco->BancoClass().EhObrigatorioAgenciaDV(); }
void TRIRiBoleto::EhObrigatorioConta() { m_banco->BancoClass().EhObrigatorioConta(); }
void TRIRiBoleto::EhObrigatorioContaDV() { m_banco->BancoClass().EhObrigatorioContaDV(); }
void TRIRiBoleto::EhObrigatorioNomeBeneficiario() { m_banco->BancoClass().EhObrigatorioNomeBeneficiario(); }

// ---- Printing ----

TRIRiBoletoFCClass& TRIRiBoleto::printLayoutVinculado() const {
    // Every output path goes through here, so with no print component linked they all throw this
    // error before doing anything.
    if (!m_boletoFC) throw ERIRiBoletoException(QStringLiteral("Nenhum componente \"RIRiBoletoFC\" associado"));
    return *m_boletoFC;
}

// The print link is checked first, then the bank number, then the required data. Printing passes
// true, so a bank number of 0 blocks it. PDF, HTML and JPG output pass false and skip only that
// check.
void TRIRiBoleto::verificarImpressao(bool verificarBanco) {
    printLayoutVinculado();
    if (verificarBanco && m_banco->Numero() == 0)
        throw ERIRiBoletoException(QStringLiteral("Banco não definido, impossivel listar boleto"));
    ChecarDadosObrigatorios();
}

void TRIRiBoleto::Imprimir() {
    verificarImpressao(true);
    m_boletoFC->Imprimir();
}

void TRIRiBoleto::Imprimir(QIODevice* AStream) {
    verificarImpressao(true);
    m_boletoFC->Imprimir(AStream);
}

namespace {
// Prints one title and puts the layout's index back even when printing fails.
template <typename F>
void comIndice(TRIRiBoletoFCClass& fc, int indice, F imprimir) {
    // The previous index is restored on success and also on any exception, which is then rethrown
    // unchanged.
    const int anterior = fc.IndiceImprimirIndividual();
    fc.setIndiceImprimirIndividual(indice);
    try {
        imprimir();
    } catch (...) {
        fc.setIndiceImprimirIndividual(anterior);
        throw;
    }
    fc.setIndiceImprimirIndividual(anterior);
}
}  // namespace

void TRIRiBoleto::Imprimir(int AIndice) {
    verificarImpressao(true);
    // For example, with the layout's index at -1, Imprimir(3) sets it to 3, prints, and sets it
    // back to -1.
    comIndice(*m_boletoFC, AIndice, [this] { m_boletoFC->Imprimir(); });
}

void TRIRiBoleto::Imprimir(int AIndice, QIODevice* AStream) {
    verificarImpressao(true);
    comIndice(*m_boletoFC, AIndice, [this, AStream] { m_boletoFC->Imprimir(AStream); });
}

QString TRIRiBoleto::GerarPDF() {
    verificarImpressao(false);
    return m_boletoFC->GerarPDF();
}

QString TRIRiBoleto::GerarPDF(int AIndex) {
    verificarImpressao(false);
    return m_boletoFC->GerarPDF(AIndex);
}

void TRIRiBoleto::GerarPDF(QIODevice* AStream) {
    verificarImpressao(false);
    m_boletoFC->GerarPDF(AStream);
}

void TRIRiBoleto::GerarPDF(int AIndex, QIODevice* AStream) {
    verificarImpressao(false);
    m_boletoFC->GerarPDF(AIndex, AStream);
}

void TRIRiBoleto::GerarHTML() {
    verificarImpressao(false);
    m_boletoFC->GerarHTML();
}

void TRIRiBoleto::GerarJPG() {
    verificarImpressao(false);
    m_boletoFC->GerarJPG();
}

// ---- E-mail ----

namespace {

// Splits at ';' when there is one, else at ','; a part in double quotes may hold the separator.
QStringList separarEnderecos(const QString& texto) {
    // The choice is made once for the whole text. "a@x; b@y, c@z" splits only at ';' and gives
    // "a@x" and "b@y, c@z". Quote characters are toggles and never appear in the output.
    const QChar sep = texto.contains(u';') ? QChar(u';') : QChar(u',');
    QStringList partes;
    QString atual;
    bool entreAspas = false;
    for (QChar c : texto) {
        if (c == u'"') {
            entreAspas = !entreAspas;
            continue;
        }
        if (c == sep && !entreAspas) {
            partes << atual.trimmed();
            atual.clear();
            continue;
        }
        atual.append(c);
    }
    partes << atual.trimmed();
    // Empty parts are dropped, so "a;;b;" gives just "a" and "b".
    partes.removeAll(QString());
    return partes;
}

}  // namespace

void TRIRiBoleto::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem,
                              bool EnviaPDF, const QStringList& sCC, const QStringList& Anexos,
                              const QStringList&) {
    // Without a linked mail component, this throws before the mail is cleared or any file is
    // generated.
    if (!m_mail) throw ERIRiBoletoException(QStringLiteral("Componente RIRiMail não associado"));
    TRIRiMail& mail = *m_mail;
    // Addresses are added with an empty display name.
    mail.Clear();
    for (const QString& endereco : separarEnderecos(sPara)) mail.AddAddress(endereco, QString());
    mail.SetSubject(sAssunto);
    if (!sMensagem.isEmpty()) {
        // The HTML body is set only when the mail is in HTML mode. The plain alternative is always
        // set, from the lines joined with CRLF and stripped of tags, so "<b>Pague</b>" becomes
        // "Pague".
        if (mail.IsHTML()) mail.SetBody(sMensagem);
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        mail.SetAltBody(sMensagem.join(QStringLiteral("\r\n")).remove(tag));
    }
    mail.ClearAttachments();
    // GerarPDF and GerarHTML run the print-link and required-data checks but not the bank-number
    // check. The attached file name depends on the layout's individual index: below 0 it is the
    // layout's own file name, otherwise the per-title PDF name built from it.
    if (EnviaPDF) {
        GerarPDF();
        TRIRiBoletoFCClass& fc = printLayoutVinculado();
        const QString arquivo = fc.IndiceImprimirIndividual() < 0
                                    ? fc.NomeArquivo()
                                    : fc.GetNomeArquivoPdfIndividual(fc.NomeArquivo(), fc.IndiceImprimirIndividual());
        mail.AddAttachment(arquivo, QFileInfo(arquivo).fileName(), true);
    } else {
        GerarHTML();
        const QString arquivo = printLayoutVinculado().NomeArquivo();
        mail.AddAttachment(arquivo, QFileInfo(arquivo).fileName(), true);
    }
    // Copies and extra attachments are added after the generated slip file, and each attachment is
    // named by its file name without the path.
    for (const QString& cc : sCC) mail.AddCC(cc);
    for (const QString& anexo : Anexos) mail.AddAttachment(anexo, QFileInfo(anexo).fileName(), true);
    mail.Send();
}

// ---- Standard message lines ----

namespace {

// Prefixes "R$ " and shows two decimals through Money's display format.
QString valorMonetario(const zc::Money& v) { return QStringLiteral("R$ ") + v.toDisplay(2); }
// Rounds a plain number through Money to two decimals.
QString numeroSimples(double v) { return zc::Money::fromDouble(v).toDisplay(2); }
// Up to 15 significant digits with a decimal comma: 2.5 gives "2,5", 1 gives "1".
QString taxa(double v) { return QString::number(v, 'g', 15).replace(u'.', u','); }
QString data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString linhaDesconto(const TRIRiTitulo& t, const zc::Money& valor, TRIRiTipoDesconto tipo, const QDate& dataDesc) {
    // For a percentage, the amount is the title value times the rate over 100, so a value of 200
    // at 5 shows as R$ 10 at two decimals.
    const bool percentual = tipo == tdPercentualAteDataInformada || tipo == tdPercentualSobreValorNominalDiaCorrido ||
                            tipo == tdPercentualSobreValorNominalDiaUtil;
    // A percentage is shown as the amount it gives on the title's value.
    const QString figura =
        percentual ? valorMonetario(t.ValorDocumento().mulRate(valor).divBy(100.0)) : valorMonetario(valor);
    const QString inicio = QStringLiteral("Conceder desconto de ");
    // tdNaoConcederDesconto still yields a line when a date is set, or a per-day line when the
    // value is positive. Types tied to a date yield nothing without one, and a cancellation always
    // yields nothing.
    switch (tipo) {
    case tdNaoConcederDesconto:
        if (dataDesc.isValid()) return inicio + figura + QStringLiteral(" para pagamento até ") + data(dataDesc);
        if (valor > zc::Money()) return inicio + figura + QStringLiteral(" por dia de antecipaçao corrido.");
        return {};
    case tdValorFixoAteDataInformada:
    case tdPercentualAteDataInformada:
        if (dataDesc.isValid()) return inicio + figura + QStringLiteral(" para pagamento até ") + data(dataDesc);
        return {};
    case tdValorAntecipacaoDiaCorrido:
    case tdPercentualSobreValorNominalDiaCorrido:
        return inicio + figura + QStringLiteral(" por dia de antecipaçao corrido.");
    case tdValorAntecipacaoDiaUtil:
    case tdPercentualSobreValorNominalDiaUtil:
        return inicio + figura + QStringLiteral(" por dia de antecipaçao útil.");
    case tdCancelamentoDesconto:
        return {};
    }
    // Reached only for a value that none of the cases covers.
    return {};
}

QString linhaPrazo(const char* verbo, const QDate& vencimento, const QDate& dataPrazo, int dias,
                   TRIRiTipoDiasIntrucao tipo) {
    // Business days show the given count, raised to at least 1. Calendar days ignore the count and
    // use the absolute gap between the due and target dates, so due 10/01 with target 15/01 gives
    // 5.
    if (tipo == diUteis)
        return QStringLiteral("%1 no %2º dia útil após o vencimento").arg(QLatin1String(verbo)).arg(qMax(dias, 1));
    return QStringLiteral("%1 em %2 dias corridos após o vencimento")
        .arg(QLatin1String(verbo))
        .arg(qAbs(vencimento.daysTo(dataPrazo)));
}

}  // namespace

void TRIRiBoleto::AdicionarMensagensPadroes(TRIRiTitulo& t, QStringList& linhas) {
    // With standard messages off, nothing is appended. Otherwise the order is protest,
    // negativation, abatement, up to three discounts, interest, fine and payment limit.
    if (!m_imprimirMensagemPadrao) return;
    if (t.DataProtesto().isValid())
        linhas << linhaPrazo("Protestar", t.Vencimento(), t.DataProtesto(), t.DiasDeProtesto(), t.TipoDiasProtesto());
    if (t.DataNegativacao().isValid())
        linhas << linhaPrazo("Negativar", t.Vencimento(), t.DataNegativacao(), t.DiasDeNegativacao(),
                             t.TipoDiasNegativacao());
    if (!t.ValorAbatimento().isZero()) {
        QString l = QStringLiteral("Conceder abatimento de ") + valorMonetario(t.ValorAbatimento());
        if (t.DataAbatimento().isValid()) l += QStringLiteral(" para pagamento ate ") + data(t.DataAbatimento());
        linhas << l;
    }
    if (!t.ValorDesconto().isZero()) linhas << linhaDesconto(t, t.ValorDesconto(), t.TipoDesconto(), t.DataDesconto());
    if (!t.ValorDesconto2().isZero())
        linhas << linhaDesconto(t, t.ValorDesconto2(), t.TipoDesconto2(), t.DataDesconto2());
    if (!t.ValorDesconto3().isZero())
        linhas << linhaDesconto(t, t.ValorDesconto3(), t.TipoDesconto3(), t.DataDesconto3());

    // Any non-zero interest gives a line, negative ones included. The kind is corrected only for a
    // positive value with the kind set to exempt and a bank code given.
    if (t.ValorMoraJuros() != 0) {
        // A bank interest code given with an exempt kind says which kind was meant.
        if (!t.CodigoMora().isEmpty() && t.CodigoMoraJuros() == cjIsento && t.ValorMoraJuros() > 0) {
            // "2" or "B" becomes a monthly rate and "1" a daily amount; any other code leaves the
            // kind exempt. The change is written into the title and persists after this call.
            if (t.CodigoMora() == QLatin1String("2") || t.CodigoMora() == QLatin1String("B"))
                t.setCodigoMoraJuros(cjTaxaMensal);
            else if (t.CodigoMora() == QLatin1String("1"))
                t.setCodigoMoraJuros(cjValorDia);
        }
        QString juros;
        switch (t.CodigoMoraJuros()) {
        case cjValorDia: juros = valorMonetario(zc::Money::fromDouble(t.ValorMoraJuros())) + QStringLiteral(" por dia"); break;
        case cjTaxaMensal: juros = taxa(t.ValorMoraJuros()) + QStringLiteral("% ao mês"); break;
        case cjValorMensal: juros = valorMonetario(zc::Money::fromDouble(t.ValorMoraJuros())) + QStringLiteral(" por mês"); break;
        case cjTaxaDiaria: juros = taxa(t.ValorMoraJuros()) + QStringLiteral("% ao dia"); break;
        case cjIsento: break;
        }
        QString quando;
        // An interest date equal to the due date reads "após o vencimento", any other valid date
        // reads "a partir de" that date, and no date leaves the text empty.
        if (t.DataMoraJuros().isValid())
            quando = t.DataMoraJuros() == t.Vencimento() ? QStringLiteral("após o vencimento")
                                                          : QStringLiteral("a partir de ") + data(t.DataMoraJuros());
        linhas << QStringLiteral("Cobrar juros de %1 de atraso para pagamento %2.").arg(juros, quando);
    }

    if (t.PercentualMulta() != 0) {
        // PercentualMulta holds an amount when MultaValorFixo is set. Only a fine date later than
        // the due date is shown; an invalid, equal or earlier date reads as after the due date.
        const QString quando = t.DataMulta().isValid() && t.DataMulta() > t.Vencimento()
                                   ? QStringLiteral("a partir de ") + data(t.DataMulta())
                                   : QStringLiteral("após o vencimento");
        const QString valor = numeroSimples(t.PercentualMulta());
        if (t.MultaValorFixo())
            linhas << QStringLiteral("Cobrar multa de R$%1 para pagamento %2.").arg(valor, quando);
        else
            linhas << QStringLiteral("Cobrar multa de %1%  para pagamento %2.").arg(valor, quando);
    }

    if (t.DataLimitePagto().isValid()) {
        // A limit after the due date gives the number of days between them, so due 10/03 with
        // limit 25/03 gives 15. A limit on or before the due date refuses payment after the due
        // date.
        if (t.DataLimitePagto() > t.Vencimento())
            linhas << QStringLiteral("Não Receber após %1 dias").arg(t.Vencimento().daysTo(t.DataLimitePagto()));
        else
            linhas << QStringLiteral("Não Receber após o Vencimento");
    }
}

// ---- Occurrence lists ----

QString TRIRiBoleto::DescricaoTipoOcorrencia(TRIRiTipoOcorrencia tipo) {
    // Eight types have fixed texts here. All others derive their text from the enum name below.
    switch (tipo) {
    case toRemessaAlterarJurosMora: return QStringLiteral("Remessa Alterar Juros e Mora");
    case toRemessaAlterarMulta: return QStringLiteral("Remessa Alterar Valor/Percentual Multa");
    case toRemessaNaoConcederDesconto: return QStringLiteral("Remessa Não Conceder Desconto");
    case toRemessaHibrido: return QStringLiteral("Remessa Boleto Hibrido");
    case toRemessaRecusaAlegacaoSacado: return QStringLiteral("Remessa Resusa Alegação do Sacado");
    case toRetornoIOFInvalido: return QStringLiteral("Retorno IOF Invalido");
    case toRetornoConfRecPedidoNegativacao:
        return QStringLiteral("Retorno Confirmação de Recebimento de Pedido de Negativação");
    case toRetornoProtestadoEmCartorio: return QStringLiteral("Retorno Protesto Em Cartório");
    default: break;
    }
    // The value's name without "to", with a blank before each capital that follows a small
    // letter or a digit.
    const char* nome = TipoOcorrenciaNome(tipo);
    // An empty name gives an empty text. The loop starts two characters in to skip the "to"
    // prefix.
    if (!*nome) return {};
    QString r;
    char anterior = 0;
    for (const char* p = nome + 2; *p; ++p) {
        const char c = *p;
        // A capital after a capital gets no blank, so "toRetornoIOFInvalido" would give "Retorno
        // IOFInvalido", which is why that type has its fixed text above.
        if (c >= 'A' && c <= 'Z' && ((anterior >= 'a' && anterior <= 'z') || (anterior >= '0' && anterior <= '9')))
            r.append(u' ');
        r.append(QLatin1Char(c));
        anterior = c;
    }
    return r;
}

TRIRiOcorrenciasRemessa TRIRiBoleto::GetOcorrenciasRemessa() {
    TRIRiOcorrenciasRemessa r;
    // Walks every value from 0 to kTotalTiposOcorrencia in enum order and keeps those whose name
    // starts with the 9 characters "toRemessa".
    for (int i = 0; i < kTotalTiposOcorrencia; ++i) {
        const auto tipo = TRIRiTipoOcorrencia(i);
        if (qstrncmp(TipoOcorrenciaNome(tipo), "toRemessa", 9) == 0) r.push_back({tipo, DescricaoTipoOcorrencia(tipo)});
    }
    return r;
}

TRIRiOcorrenciasRetorno TRIRiBoleto::GetOcorrenciasRetorno() {
    TRIRiOcorrenciasRetorno r;
    // Same walk as the remittance list, keeping names that start with "toRetorno".
    for (int i = 0; i < kTotalTiposOcorrencia; ++i) {
        const auto tipo = TRIRiTipoOcorrencia(i);
        if (qstrncmp(TipoOcorrenciaNome(tipo), "toRetorno", 9) == 0) r.push_back({tipo, DescricaoTipoOcorrencia(tipo)});
    }
    return r;
}

// ---- Bank number to collection type ----

TRIRiTipoCobranca TRIRiBoleto::GetTipoCobranca(int NumeroBanco, const QString& Carteira) {
    // Carteira is parsed only for banks 637 and 643; every other bank ignores it, even when it is
    // not numeric. Blanks are trimmed first, so " 109 " parses as 109.
    auto carteiraNumero = [&Carteira]() {
        bool ok = false;
        const int n = Carteira.trimmed().toInt(&ok);
        if (!ok)
            throw ERIRiBoletoException(QStringLiteral("Carteira \"%1\" não é um número inteiro válido").arg(Carteira));
        return n;
    };
    switch (NumeroBanco) {
    case 1: return cobBancoDoBrasil;
    case 3: return cobBancoDaAmazonia;
    case 4: return cobBancoDoNordeste;
    case 8:
    case 33:
    case 353: return cobSantander;
    case 21: return cobBanestes;
    case 25: return cobBancoAlfa;
    case 41: return cobBanrisul;
    case 47: return cobBanese;
    case 70: return cobBRB;
    case 77: return cobBancoInter;
    case 84: return cobUniprimeNortePR;
    case 85: return cobBancoCECRED;
    case 91: return cobUnicredRS;
    case 97: return cobCrediSIS;
    case 99: return cobUniprime;
    case 104: return cobCaixaEconomica;
    case 107: return cobBancoBocomBBM;
    case 133: return cobBancoCresol;
    case 136: return cobUnicredES;
    case 174: return cobBancoPefisa;
    case 208: return cobBTGPactual;
    case 212: return cobBancoOriginal;
    case 218: return cobBS2;
    case 224: return cobBancoFibra;
    case 237: return cobBradesco;
    case 246: return cobBancoABCBrasil;
    case 274: return cobMoneyPlus;
    case 329: return cobBancoQITechSCD;
    case 336: return cobBancoC6;
    case 341: return cobItau;
    case 389: return cobBancoMercantil;
    case 399: return cobHSBC;
    case 422: return cobBancoSafra;
    case 457: return cobBancoUY3;
    case 604: return cobBancoIndustrialBrasil;
    case 633: return cobBancoRendimento;
    // For example, bank 637 with carteira 109 maps to the Itaú variant, and any other whole number
    // maps to the Santander one.
    case 637: return carteiraNumero() == 109 ? cobBancoSofisaItau : cobBancoSofisaSantander;
    case 643: return carteiraNumero() == 9 ? cobBancoPineBradesco : cobBancoPine;
    case 655: return cobBancoVotorantim;
    case 707: return cobDaycoval;
    case 745: return cobCitiBank;
    case 748: return cobSicred;
    case 756: return cobBancoob;
    default:
        // Any bank number not listed throws, and the number is included in the message.
        throw ERIRiBoletoException(
            QStringLiteral("Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: %1").arg(NumeroBanco));
    }
}

}  // namespace zc::boletos

namespace zc::boletos {

TRIRiBoletoRetornoWS& TRIRiBoleto::CriarRetornoWebNaLista() {
    // The new element is owned by the query list, which the next Enviar clears, so the returned
    // reference must not be kept past that call.
    m_listaConsulta.push_back(std::make_unique<TRIRiBoletoRetornoWS>());
    return *m_listaConsulta.back();
}

bool TRIRiBoleto::Enviar() {
    // An empty title list is allowed only for a query operation.
    if (m_configuracoes.WebService().Operacao() != tpConsulta && m_titulos.isEmpty())
        throw ERIRiBoletoException(QStringLiteral("Lista de Boletos está vazia"));
    ChecarDadosObrigatorios();
    std::unique_ptr<TBoletoWS> ws;
    try {
        // The web-service object is built inside the try, so its construction errors are wrapped
        // too. In that case ws stays null and the previous query results are not cleared.
        ws = std::make_unique<TBoletoWS>(*this);
        m_listaConsulta.clear();
        return ws->Enviar();
    } catch (const std::exception& e) {
        const QString mensagem = QString::fromStdString(e.what());
        const TRetornoEnvioClass* r = ws ? ws->RetornoBanco() : nullptr;
        // Only std::exception is caught. With no bank reply, or a reply with code 0 and a blank
        // message, only the caught text is reported after "Erro: ".
        if (!r || (r->CodRetorno == 0 && r->Msg.trimmed().isEmpty()))
            throw ERIRiBoletoException(QStringLiteral("Erro: ") + mensagem);
        // The bank's status of the latest exchange, and what stopped the send.
        throw ERIRiBoletoException(QStringLiteral("Erro: %1\r\n%2\r\n").arg(r->CodRetorno).arg(r->Msg) + mensagem);
    }
}

}  // namespace zc::boletos

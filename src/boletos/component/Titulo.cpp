/*
 * Implements the rule-carrying setters of a title. Each one reaches the owning component for bank
 * limits and beneficiary defaults, so both must be configured before a title is created or
 * numbered. Protest and negativation share one Prazo routine: a setter changes the date, the day
 * count or the counting kind, and recalcular derives the rest from the due date. Printing, PDF and
 * e-mail locate this title in the component's list and delegate to the component.
 */
#include "boletos/component/Titulo.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/PixBRCode.h"
#include "boletos/component/layouts/SlipText.h"

namespace zc::boletos {

namespace {

// Qt numbers Monday 1 to Sunday 7, so 6 and 7 are Saturday and Sunday; holidays are not skipped.
bool fimDeSemana(const QDate& d) { return d.dayOfWeek() >= 6; }

// The value as a whole number when it is only decimal digits (blanks around allowed).
bool lerInteiro(const QString& valor, qint64* numero) {
    const QString t = valor.trimmed();
    // Eighteen digits always fit in qint64, so toLongLong cannot overflow.
    if (t.isEmpty() || t.size() > 18) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    *numero = t.toLongLong();
    return true;
}

// A number zero-filled to width (first width characters when longer). A width of zero or less (a
// layout that sets none) keeps the number as it is instead of emptying it.
QString numeroPreenchido(qint64 numero, int largura) {
    const QString n = QString::number(numero);
    if (largura <= 0) return n;
    return n.size() >= largura ? n.left(largura) : n.rightJustified(largura, u'0');
}

}  // namespace

int TRIRiListadeNFes::Add(std::unique_ptr<TRIRiDadosNFe> nfe) {
    m_itens.push_back(std::move(nfe));
    return int(m_itens.size()) - 1;
}

// Defaults are copied from the component's bank and beneficiary once, and later changes there do
// not reach this title.
TRIRiTitulo::TRIRiTitulo(TRIRiBoleto* ARIRiBoleto) : m_boleto(ARIRiBoleto), m_ocorrencia(this) {
    m_LocalPagamento = m_boleto->Banco().LocalPagamento();
    m_TipoImpressao = tipNormal;
    m_EspecieDoc = QStringLiteral("DM");
    m_Aceite = atNao;
    m_DataProcessamento = QDateTime::currentDateTime();
    // The beneficiary wallet applies only when the client emits; every other emission setting
    // sends through the bank.
    m_CarteiraEnvio = m_boleto->Cedente().ResponEmissao() != tbCliEmite ? tceBanco : tceCedente;
    m_CaracTitulo = m_boleto->Cedente().CaracTitulo();
    m_CodigoMoraJuros = cjValorDia;
    m_CodigoMulta = cmValorFixo;
}

TRIRiTitulo::~TRIRiTitulo() = default;

const QString& TRIRiTitulo::NossoNumero() {
    // A slip number the bank's web service assigned replaces the stored placeholder (zeros).
    const QString& retornado = m_retornoWeb.DadosRet.TituloRet.NossoNumero;
    if (retornado.isEmpty()) return m_NossoNumero;
    const int maximo = m_boleto->Banco().CalcularTamMaximoNossoNumero(m_Carteira, m_NossoNumero,
                                                                      m_boleto->Cedente().Convenio());
    // For example, with a bank maximum of 10, a stored "0000000000" or "0" is a placeholder and is
    // replaced by the returned number; any other stored value wins.
    const bool soZeros = m_NossoNumero.size() == maximo && m_NossoNumero.count(u'0') == maximo;
    if (m_NossoNumero == QLatin1String("0") || soZeros) m_NossoNumero = retornado;
    return m_NossoNumero;
}

void TRIRiTitulo::setNossoNumero(const QString& valor) {
    // Digits only, collected without building intermediate texts: a print run sets thousands.
    qsizetype nDigitos = 0;
    bool soDigitos = true;
    for (QChar c : valor) {
        if (c >= u'0' && c <= u'9')
            ++nDigitos;
        else
            soDigitos = false;
    }
    const QString digitos = soDigitos ? valor : digitosDe(valor).toQString();
    const int maximo =
        m_boleto->Banco().CalcularTamMaximoNossoNumero(m_Carteira, digitos, m_boleto->Cedente().Convenio());
    // The throw happens before any assignment, so a number that is too long leaves the old one
    // stored.
    if (nDigitos > maximo)
        throw ERIRiBoletoException(QStringLiteral("Tamanho Máximo do Nosso Número é: %1").arg(maximo));
    if (nDigitos == maximo) {
        m_NossoNumero = digitos;
        return;
    }
    // For example, with a maximum of 8 and "123", five zeros followed by the digits give
    // "00000123"; empty input gives eight zeros, the placeholder that NossoNumero() later
    // replaces.
    QString r(maximo, Qt::Uninitialized);
    QChar* out = r.data();
    const qsizetype zeros = maximo - nDigitos;
    for (qsizetype i = 0; i < zeros; ++i) out[i] = u'0';
    for (qsizetype i = 0; i < nDigitos; ++i) out[zeros + i] = digitos[i];
    m_NossoNumero = std::move(r);
}

void TRIRiTitulo::setCarteira(const QString& valor) {
    qint64 numero = 0;
    // For example, "9" with a wallet width of 2 becomes "09"; "0", "A1" or blank text is kept as
    // typed.
    if (lerInteiro(valor, &numero) && numero > 0)
        m_Carteira = numeroPreenchido(numero, m_boleto->Banco().TamanhoCarteira());
    else
        m_Carteira = valor;
}

void TRIRiTitulo::setCodigoMora(const QString& valor) {
    if (valor == m_CodigoMora) return;
    // Clearing the code is allowed: an empty code means "derive it from the interest kind".
    if (!valor.isEmpty() && !m_boleto->Banco().CodigosMoraAceitos().contains(valor))
        throw ERIRiBoletoException(
            QStringLiteral("Código de Mora/Juros informado não é permitido para este banco!"));
    m_CodigoMora = valor;
}

void TRIRiTitulo::setCodigoGeracao(const QString& valor) {
    if (valor == m_CodigoGeracao) return;
    // A three-character code skips the bank's list only when the bank emits; an empty code is
    // always refused.
    const bool codigoDoBanco = valor.size() == 3 && m_boleto->Cedente().ResponEmissao() == tbBancoEmite;
    if (!codigoDoBanco && (valor.isEmpty() || !m_boleto->Banco().CodigosGeracaoAceitos().contains(valor)))
        throw ERIRiBoletoException(QStringLiteral("Código de Geração Inválido!"));
    m_CodigoGeracao = valor;
}

// For example, 10.125 becomes 10.12 and 10.135 becomes 10.14.
void TRIRiTitulo::setValorDocumento(const zc::Money& valor) { m_ValorDocumento = valor.roundedHalfEven(2); }

bool TRIRiTitulo::layoutCarne() const {
    const TRIRiBoletoFCClass* fc = m_boleto->RIRiBoletoFC();
    // Without a print component there is no booklet, so the instalment checks are skipped.
    return fc && fc->LayOut() == lCarne;
}

void TRIRiTitulo::setParcela(int valor) {
    // Compares only with the current total, which starts at 0; in a booklet, set TotalParcelas
    // before Parcela, or setting Parcela to 1 throws.
    if (layoutCarne() && valor > m_TotalParcelas)
        throw ERIRiBoletoException(
            QStringLiteral("Numero da Parcela Atual deve ser menor que o Total de Parcelas do Carnê"));
    m_Parcela = valor;
}

void TRIRiTitulo::setTotalParcelas(int valor) {
    if (layoutCarne() && valor < m_Parcela)
        throw ERIRiBoletoException(
            QStringLiteral("Numero da Parcela Atual deve ser menor ou igual o Total de Parcelas do Carnê"));
    m_TotalParcelas = valor;
}

// Keeps date and day count of a protest or negativation consistent with the due date: a missing
// date follows from the count, otherwise the count follows from the date.
void TRIRiTitulo::recalcular(Prazo& p) const {
    // Without a due date neither value can be derived, so both stay as they are.
    if (!m_Vencimento.isValid()) return;
    if (!p.data.isValid()) {
        if (p.dias <= 0) return;
        // For example, with a Friday due date and 2 business days, Saturday and Sunday are
        // skipped, Monday counts as 1 and Tuesday as 2, so the date is Tuesday.
        if (p.tipo == diUteis) {
            QDate d = m_Vencimento;
            for (int i = 0; i < p.dias; ++i) {
                d = d.addDays(1);
                while (fimDeSemana(d)) d = d.addDays(1);
            }
            p.data = d;
        } else {
            p.data = m_Vencimento.addDays(p.dias);
        }
        return;
    }
    if (p.tipo == diUteis) {
        int uteis = 0;
        // Counts weekdays after the due date, up to and including the instruction date; a date
        // before the due date counts as 0.
        for (QDate d = m_Vencimento.addDays(1); d <= p.data; d = d.addDays(1))
            if (!fimDeSemana(d)) ++uteis;
        p.dias = uteis;
    } else {
        // Calendar days are absolute, so a date 3 days before the due date also gives 3.
        p.dias = int(qAbs(m_Vencimento.daysTo(p.data)));
    }
}

void TRIRiTitulo::alterarData(Prazo& p, const QDate& valor) {
    if (valor == p.data) return;
    QDate d = valor;
    // For business days, a weekend date moves forward to Monday.
    if (p.tipo == diUteis && d.isValid()) {
        while (fimDeSemana(d)) d = d.addDays(1);
    }
    p.data = d;
    // Zeroing the count makes recalcular derive it from the new date; an invalid date leaves both
    // empty, clearing the instruction.
    p.dias = 0;
    recalcular(p);
}

void TRIRiTitulo::alterarDias(Prazo& p, int valor) {
    if (valor == p.dias) return;
    p.dias = valor;
    // Clearing the date makes recalcular derive it from the count; a count of zero or less leaves
    // no date.
    p.data = QDate();
    recalcular(p);
}

void TRIRiTitulo::alterarTipo(Prazo& p, TRIRiTipoDiasIntrucao valor) {
    if (valor == p.tipo) return;
    p.tipo = valor;
    // With a count set, the date is rebuilt under the new kind; otherwise the date stays and the
    // count is recalculated.
    if (p.dias > 0) p.data = QDate();
    recalcular(p);
}

void TRIRiTitulo::setVencimento(const QDate& valor) {
    if (valor == m_Vencimento) return;
    m_Vencimento = valor;
    // An instruction that has a date keeps it and has its days recounted; one with only a count
    // gets a new date.
    recalcular(m_protesto);
    recalcular(m_negativacao);
}

void TRIRiTitulo::setDataProtesto(const QDate& valor) { alterarData(m_protesto, valor); }
void TRIRiTitulo::setDiasDeProtesto(int valor) { alterarDias(m_protesto, valor); }
void TRIRiTitulo::setTipoDiasProtesto(TRIRiTipoDiasIntrucao valor) { alterarTipo(m_protesto, valor); }
void TRIRiTitulo::setDataNegativacao(const QDate& valor) { alterarData(m_negativacao, valor); }
void TRIRiTitulo::setDiasDeNegativacao(int valor) { alterarDias(m_negativacao, valor); }
void TRIRiTitulo::setTipoDiasNegativacao(TRIRiTipoDiasIntrucao valor) { alterarTipo(m_negativacao, valor); }

TRIRiBoletoPIXQRCode& TRIRiTitulo::QrCode() {
    // Copies from the web-service return only while no EMV is held, so a locally built code is not
    // overwritten; if the returned EMV is also empty, the copy repeats on each call.
    if (m_qrCode.emv().isEmpty()) {
        const TRIRiBoletoTituloRet& ret = m_retornoWeb.DadosRet.TituloRet;
        m_qrCode.setemv(ret.EMV);
        m_qrCode.seturl(ret.URL);
        m_qrCode.settxId(ret.TxId);
    }
    return m_qrCode;
}

TRIRiDadosNFe& TRIRiTitulo::CriarNFeNaLista() {
    auto nfe = std::make_unique<TRIRiDadosNFe>();
    TRIRiDadosNFe& r = *nfe;
    // The list holds the item through a unique_ptr, so the returned reference stays valid as the
    // list grows, until Clear.
    m_nfes.Add(std::move(nfe));
    return r;
}

int TRIRiTitulo::indiceNaLista() const {
    if (!m_boleto->RIRiBoletoFC())
        throw ERIRiBoletoException(QStringLiteral("Nenhum componente \"RIRiBoletoFC\" associado"));
    if (m_boleto->ListadeBoletos().isEmpty())
        throw ERIRiBoletoException(QStringLiteral("Nenhum Título encontrado na Lista de Boletos"));
    return m_boleto->ListadeBoletos().IndexOf(this);
}

void TRIRiTitulo::Imprimir() { m_boleto->Imprimir(indiceNaLista()); }
void TRIRiTitulo::Imprimir(QIODevice* AStream) { m_boleto->Imprimir(indiceNaLista(), AStream); }
QString TRIRiTitulo::GerarPDF() { return m_boleto->GerarPDF(indiceNaLista()); }
void TRIRiTitulo::GerarPDF(QIODevice* AStream) { m_boleto->GerarPDF(indiceNaLista(), AStream); }

void TRIRiTitulo::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem,
                              bool EnviaPDF, const QStringList& sCC, const QStringList& Anexos,
                              const QStringList& AReplyTo) {
    const int indice = indiceNaLista();
    if (!m_boleto->MAIL())
        throw ERIRiBoletoException(QStringLiteral("Nenhum componente \"RIRiMail\" associado"));
    TRIRiBoletoFCClass* fc = m_boleto->RIRiBoletoFC();
    fc->setIndiceImprimirIndividual(indice);
    try {
        m_boleto->EnviarEmail(sPara, sAssunto, sMensagem, EnviaPDF, sCC, Anexos, AReplyTo);
    } catch (...) {
        // The individual index is reset to -1 on failure as well, and the exception is then
        // rethrown unchanged.
        if (m_boleto->RIRiBoletoFC()) m_boleto->RIRiBoletoFC()->setIndiceImprimirIndividual(-1);
        throw;
    }
    if (m_boleto->RIRiBoletoFC()) m_boleto->RIRiBoletoFC()->setIndiceImprimirIndividual(-1);
}

void TRIRiBoletoPIXQRCode::PIXQRCodeDinamico(const QString& AURL, const QString& ATXID,
                                             const TRIRiTitulo& ATitulo) {
    if (AURL.isEmpty() || ATXID.isEmpty())
        throw ERIRiBoletoException(QStringLiteral("URL e TXID é obrigatório!"));
    const TRIRiCedente& cedente = ATitulo.RIRiBoleto()->Cedente();
    // Built first so that a refused payload leaves the title's PIX data as it was.
    QString emv = PixBRCodeDinamico(cedente.Nome(), cedente.Cidade(), cedente.CEP(), AURL);
    m_url = AURL;
    m_txId = ATXID;
    m_emv = std::move(emv);
}

}  // namespace zc::boletos

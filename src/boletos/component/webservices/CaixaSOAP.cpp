/*
 * Builds Caixa's SOAP collection requests and reads their answers. On the writing side, the
 * configured operation chooses the service path and SOAP action. DefinirRootElement then picks the
 * root prefix and service version and stores the namespace declarations in m_nsRaiz, which
 * GerarHeader later writes as root attributes, so the root must be defined before the header is
 * written. The header carries a SHA-256 authentication digest, the data block describes FTitulo,
 * and the envelope wraps the fragment after its XML declaration is removed. On the reading side,
 * RetornoEnvio cuts the answer down to the SOAP body, and LerRetorno fills the return structure by
 * regular-expression element lookups, turning any std::exception raised while parsing into false.
 */
#include "boletos/component/webservices/CaixaSOAP.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/Windows1252.h"
#include "boletos/component/layouts/CaixaEconomica.h"
#include "boletos/component/layouts/TextConversions.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace zc::boletos {

namespace {

// SOAP 1.1 envelope namespace, declared under the soapenv prefix that FPSoapVersion starts with.
const QString kSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Keeps only the digit characters, so separators are dropped: "12.345.678/0001-90" becomes
// "12345678000190".
QString soDigitos(const QString& s) {
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

// An invalid date yields an empty string, so CampoCaixa writes an empty element for a required
// field or leaves out an optional one.
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
// A zero value yields an empty string for the same reason; otherwise the value gets fixed
// decimals, so 12.5 with 2 places becomes "12.50".
QString decimal(double v, int casas) { return v == 0 ? QString() : QString::number(v, 'f', casas); }
// Money variant: zero is left empty in the same way, and other values are printed with the given
// number of places.
QString decimal(const Money& v, int casas) { return v.isZero() ? QString() : v.toString(casas); }

// The "14" slip number of the bank: the number zero-filled (or cut) to 15 characters.
QString nossoNumero14(const QString& nn) { return QStringLiteral("14") + nn.rightJustified(15, u'0', true); }

// The account's Pix indicator makes the title hybrid, which sets version 3.2, adds TIPO HIBRIDO,
// drops the second discount and the PAGAMENTO group, and makes the reader take QRCODE.
bool pix(TRIRiBoleto& b) { return b.Cedente().CedenteWS().IndicadorPix(); }

}  // namespace

TBoletoW_Caixa::TBoletoW_Caixa(TBoletoWS& ABoletoWS) : TBoletoWSSOAP(ABoletoWS) {
    // Runs in this class's constructor, so the call resolves to TBoletoW_Caixa::DefinirNamespaces
    // and the envelope declares only the SOAP prefix.
    FPSoapEnvelopeAtributtes = DefinirNamespaces();
}

QString TBoletoW_Caixa::DefinirNamespaces() { return QStringLiteral("xmlns:soapenv=\"%1\"").arg(kSoap11); }

void TBoletoW_Caixa::DefinirURL() {
    // Cleared first; DefinirServicoEAction sets it again from the host and the service path.
    FPURL.clear();
    DefinirServicoEAction();
}

void TBoletoW_Caixa::DefinirServicoEAction() {
    // Inclusion, change and write-off share the maintenance path; only the detail query moves to
    // the query service.
    const TOperacao op = FBoleto.Configuracoes().WebService().Operacao();
    const QString manutencao = QStringLiteral("/sibar/ManutencaoCobrancaBancaria/Boleto/Externo");
    QString caminho = manutencao;
    switch (op) {
    case tpInclui: FPSoapAction = QStringLiteral("INCLUI_BOLETO"); break;
    case tpAltera: FPSoapAction = QStringLiteral("ALTERA_BOLETO"); break;
    case tpBaixa: FPSoapAction = QStringLiteral("BAIXA_BOLETO"); break;
    case tpConsulta:
        // The plain query is refused with an exception naming tpConsultaDetalhe as the operation
        // to use.
        throw ERIRiBoletoWSException(QStringLiteral("Metodo %1 nao Implementado ").arg(QStringLiteral("tpConsulta")) +
                                     QStringLiteral("utilizar tpConsultaDetalhe."));
    case tpConsultaDetalhe:
        FPSoapAction = QStringLiteral("CONSULTA_BOLETO");
        caminho = QStringLiteral("/sibar/ConsultaCobrancaBancaria/Boleto");
        break;
    // Any other operation leaves the action empty but keeps the maintenance path.
    default: FPSoapAction.clear(); break;
    }
    const QString& servidor = FBoleto.Configuracoes().WebService().Servidor();
    // An empty configured server falls back to kHost, so a detail query goes to kHost followed by
    // "/sibar/ConsultaCobrancaBancaria/Boleto".
    FPServico = (servidor.isEmpty() ? QString::fromLatin1(kHost) : servidor) + caminho;
    FPURL = FPServico;
}

void TBoletoW_Caixa::DefinirRootElement() {
    const TOperacao op = FBoleto.Configuracoes().WebService().Operacao();
    const QString ns = QString::fromLatin1(kNsBase);
    // Version 3.0, or 3.2 for a Pix account; a detail query overrides both with 5.4.
    FPVersaoServico = pix(FBoleto) ? QStringLiteral("3.2") : QStringLiteral("3.0");
    QString prefixo, declaracao;
    // The maintenance operations get a prefix and namespace of their own; any other operation than
    // these and the detail query leaves the root unprefixed.
    if (op == tpInclui || op == tpAltera || op == tpBaixa) {
        prefixo = QStringLiteral("manutencaocobrancabancaria");
        declaracao = QStringLiteral("xmlns:manutencaocobrancabancaria=\"%1/sibar/manutencao_cobranca_bancaria/boleto/externo\"").arg(ns);
    } else if (op == tpConsultaDetalhe) {
        FPVersaoServico = QStringLiteral("5.4");
        prefixo = QStringLiteral("consultacobrancabancaria");
        declaracao = QStringLiteral("xmlns:consultacobrancabancaria=\"%1/sibar/consulta_cobranca_bancaria/boleto\"").arg(ns);
    }
    // Stored in the configuration so that GerarHeader can read it back into VERSAO; this makes the
    // root step a prerequisite of the header.
    FBoleto.Configuracoes().WebService().setVersaoDF(FPVersaoServico);
    // The writer opens the element by its name; its declarations go in as its first attributes.
    FPRootElement = (prefixo.isEmpty() ? QString() : prefixo + u':') + QStringLiteral("SERVICO_ENTRADA");
    // The closing tag uses the same prefixed name, for example
    // "consultacobrancabancaria:SERVICO_ENTRADA".
    FPCloseRootElement = FPRootElement;
    m_nsRaiz = declaracao;
    // The declarations are space-separated because GerarHeader splits them on spaces, which also
    // means no declaration value may contain a space.
    if (!m_nsRaiz.isEmpty()) m_nsRaiz += u' ';
    // The sib declaration is always added, because the header element is always written as
    // "sib:HEADER".
    m_nsRaiz += QStringLiteral("xmlns:sib=\"%1/sibar\"").arg(ns);
}

void TBoletoW_Caixa::CampoCaixa(const QString& tag, const QString& valor, bool obrigatorio) {
    // The value is trimmed, has its accents removed, and is trimmed again after the conversion, so
    // text that is blank only after conversion still counts as empty.
    const QString v = SemAcentosCNAB(valor.trimmed()).trimmed();
    if (v.isEmpty()) {
        // A required empty field is written as a self-closing element; an optional one is left out
        // entirely.
        if (obrigatorio) Gerador().writeEmptyElement(tag);
        return;
    }
    Campo(tag, v);
}

QString TBoletoW_Caixa::CalcularAutenticacao(TOperacao op, const QString& nossoNumero, const QDate& vencimento,
                                             const Money& valor, const QString& codigoCedente,
                                             const QString& cnpjcpf) const {
    // A 17-character value is taken as already carrying the "14" prefix; otherwise the prefix is
    // added, so "123" becomes "14000000000000123".
    const QString s = nossoNumero.size() == 17 ? nossoNumero : nossoNumero14(nossoNumero);
    bool ok = false;
    // The code is parsed as a number, so surrounding spaces and leading zeros are normalised; a
    // non-numeric or negative code throws.
    const qlonglong codigo = codigoCedente.trimmed().toLongLong(&ok);
    if (!ok || codigo < 0)
        throw ERIRiBoletoWSException(QStringLiteral("Código do beneficiário \"%1\" inválido para o registro na Caixa.").arg(codigoCedente));
    const QString documento = soDigitos(cnpjcpf);
    if (documento.isEmpty())
        throw ERIRiBoletoWSException(QStringLiteral("CNPJ/CPF do beneficiário não informado para o registro na Caixa."));
    // Padded to 7 digits but not cut, so a longer code keeps all its digits; the same holds for
    // the 14-digit document below.
    const QString c = QString::number(codigo).rightJustified(7, u'0');
    const QString doc14 = documento.rightJustified(14, u'0');
    QString texto;
    if (op == tpInclui || op == tpAltera) {
        // The value in cents as 15 digits: a value printed as "150.00" becomes "15000" and then
        // "000000000015000".
        const QString centavos = soDigitos(valor.toString(2)).rightJustified(15, u'0');
        texto = c + s + vencimento.toString(QStringLiteral("ddMMyyyy")) + centavos + doc14;
    } else if (op == tpBaixa || op == tpConsultaDetalhe) {
        // Write-off and query have no due date or value, so 8 and 15 zeros keep the string the
        // same length as in the other operations.
        texto = c + s + QString(8, u'0') + QString(15, u'0') + doc14;
    }
    // Any other operation gives an empty digest, which CampoCaixa then writes as an empty
    // AUTENTICACAO element.
    if (texto.isEmpty()) return {};
    // The digits are hashed as Latin-1 bytes, and the Base64 of the raw digest is returned.
    return QString::fromLatin1(QCryptographicHash::hash(texto.toLatin1(), QCryptographicHash::Sha256).toBase64());
}

void TBoletoW_Caixa::GerarHeader() {
    QXmlStreamWriter& x = Gerador();
    // Each declaration has the form name="value": the text left of '=' is the attribute name, and
    // the value skips '="' and drops the closing quote. They are written on the root element that
    // is still open.
    for (const QString& d : m_nsRaiz.split(u' ', Qt::SkipEmptyParts)) {
        const int i = d.indexOf(u'=');
        x.writeAttribute(d.left(i), d.mid(i + 2).chopped(1));
    }
    const TOperacao op = FBoleto.Configuracoes().WebService().Operacao();
    TRIRiCedente& ced = FBoleto.Cedente();
    x.writeStartElement(QStringLiteral("sib:HEADER"));
    CampoCaixa(QStringLiteral("VERSAO"), FBoleto.Configuracoes().WebService().VersaoDF());
    // Without a title no AUTENTICACAO element is written at all, not even an empty one.
    if (FTitulo)
        CampoCaixa(QStringLiteral("AUTENTICACAO"),
                   CalcularAutenticacao(op, FTitulo->NossoNumero(), FTitulo->Vencimento(), FTitulo->ValorDocumento(),
                                        ced.CodigoCedente(), ced.CNPJCPF()));
    const QString usuario = ced.CedenteWS().ClientID().trimmed();
    // The account's client id takes precedence; kUsuarioPadrao is used only when that id is blank.
    CampoCaixa(QStringLiteral("USUARIO_SERVICO"), usuario.isEmpty() ? QString::fromLatin1(kUsuarioPadrao) : usuario);
    QString operacao;
    switch (op) {
    case tpInclui: operacao = QStringLiteral("INCLUI_BOLETO"); break;
    case tpAltera: operacao = QStringLiteral("ALTERA_BOLETO"); break;
    case tpBaixa: operacao = QStringLiteral("BAIXA_BOLETO"); break;
    case tpConsultaDetalhe: operacao = QStringLiteral("CONSULTA_BOLETO"); break;
    // Operations that have no Caixa action name fall back to their generic text form.
    default: operacao = OperacaoToTexto(op); break;
    }
    CampoCaixa(QStringLiteral("OPERACAO"), operacao);
    CampoCaixa(QStringLiteral("SISTEMA_ORIGEM"), QStringLiteral("SIGCB"));
    CampoCaixa(QStringLiteral("UNIDADE"), ced.Agencia());
    // The local clock in the compact 14-digit form; the reader parses the answer's DATA_HORA in
    // the same format.
    CampoCaixa(QStringLiteral("DATA_HORA"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
    x.writeEndElement();
}

void TBoletoW_Caixa::GerarDados() {
    // Without a title the DADOS element itself is omitted.
    if (!FTitulo) return;
    const TOperacao op = FBoleto.Configuracoes().WebService().Operacao();
    QXmlStreamWriter& x = Gerador();
    x.writeStartElement(QStringLiteral("DADOS"));
    const QString codigo = FBoleto.Cedente().CodigoCedente();
    // Inclusion and change carry the full title, while write-off and query identify it only by
    // beneficiary code and slip number.
    if (op == tpInclui || op == tpAltera) {
        x.writeStartElement(op == tpInclui ? QStringLiteral("INCLUI_BOLETO") : QStringLiteral("ALTERA_BOLETO"));
        CampoCaixa(QStringLiteral("CODIGO_BENEFICIARIO"), codigo);
        GerarTitulo(op);
        x.writeEndElement();
    } else if (op == tpBaixa || op == tpConsultaDetalhe) {
        x.writeStartElement(op == tpBaixa ? QStringLiteral("BAIXA_BOLETO") : QStringLiteral("CONSULTA_BOLETO"));
        CampoCaixa(QStringLiteral("CODIGO_BENEFICIARIO"), codigo);
        // The same "14" slip number that GerarTitulo and the authentication digest use.
        CampoCaixa(QStringLiteral("NOSSO_NUMERO"), nossoNumero14(FTitulo->NossoNumero()));
        x.writeEndElement();
    }
    x.writeEndElement();
}

void TBoletoW_Caixa::GerarTitulo(TOperacao op) {
    TRIRiTitulo& t = *FTitulo;
    QXmlStreamWriter& x = Gerador();
    const bool hibrido = pix(FBoleto);
    const auto grupo = [&x](const char* nome) { x.writeStartElement(QString::fromLatin1(nome)); };
    const auto fim = [&x] { x.writeEndElement(); };
    // More than 11 digits is written as a 14-digit CNPJ, anything else as an 11-digit CPF; an
    // empty document gives an empty required CPF element.
    const auto documento = [this](const QString& cnpjcpf) {
        const QString d = soDigitos(cnpjcpf);
        if (d.size() > 11) CampoCaixa(QStringLiteral("CNPJ"), d.rightJustified(14, u'0'));
        else CampoCaixa(QStringLiteral("CPF"), d.isEmpty() ? QString() : d.rightJustified(11, u'0'));
    };

    grupo("TITULO");
    CampoCaixa(QStringLiteral("NOSSO_NUMERO"), nossoNumero14(t.NossoNumero()));
    // Hybrid titles add a TIPO element right after the slip number.
    if (hibrido) CampoCaixa(QStringLiteral("TIPO"), QStringLiteral("HIBRIDO"));
    CampoCaixa(QStringLiteral("NUMERO_DOCUMENTO"), t.NumeroDocumento());
    CampoCaixa(QStringLiteral("DATA_VENCIMENTO"), data(t.Vencimento()));
    CampoCaixa(QStringLiteral("VALOR"), decimal(t.ValorDocumento(), 2));
    CampoCaixa(QStringLiteral("TIPO_ESPECIE"), TRIRiCaixaEconomica::CodigoEspecieDoc(t.EspecieDoc()));
    CampoCaixa(QStringLiteral("FLAG_ACEITE"), t.Aceite() == atSim ? QStringLiteral("S") : QStringLiteral("N"));
    // The issue date is sent only on inclusion.
    if (op == tpInclui) CampoCaixa(QStringLiteral("DATA_EMISSAO"), data(t.DataDocumento()));

    grupo("JUROS_MORA");
    CampoCaixa(QStringLiteral("TIPO"), CodigoJurosToTexto(t.CodigoMoraJuros()));
    // The date is written unless the interest code is exempt.
    if (t.CodigoMoraJuros() != cjIsento) CampoCaixa(QStringLiteral("DATA"), data(t.DataMoraJuros()));
    // A monthly rate goes into PERCENTUAL with 4 places; every other code puts the amount into
    // VALOR with 2 places.
    if (t.CodigoMoraJuros() == cjTaxaMensal) CampoCaixa(QStringLiteral("PERCENTUAL"), decimal(t.ValorMoraJuros(), 4));
    else CampoCaixa(QStringLiteral("VALOR"), decimal(t.ValorMoraJuros(), 2));
    fim();

    CampoCaixa(QStringLiteral("VALOR_ABATIMENTO"), decimal(t.ValorAbatimento(), 2));

    grupo("POS_VENCIMENTO");
    // For protest, the protest days are padded to 3 digits, so 5 becomes "005".
    if (t.CodigoNegativacao() == cnProtestarCorrido || t.CodigoNegativacao() == cnProtestarUteis) {
        CampoCaixa(QStringLiteral("ACAO"), QStringLiteral("PROTESTAR"));
        CampoCaixa(QStringLiteral("NUMERO_DIAS"), QString::number(t.DiasDeProtesto()).rightJustified(3, u'0'));
    } else {
        // Otherwise the title is returned after the number of days from due date to write-off
        // date, for example 30 days later gives "030". The count is 0 when either date is invalid
        // or the write-off is not later than the due date.
        const qint64 dias = t.DataBaixa().isValid() && t.Vencimento().isValid() && t.DataBaixa() > t.Vencimento()
                                ? t.Vencimento().daysTo(t.DataBaixa())
                                : 0;
        CampoCaixa(QStringLiteral("ACAO"), QStringLiteral("DEVOLVER"));
        CampoCaixa(QStringLiteral("NUMERO_DIAS"), QString::number(dias).rightJustified(3, u'0'));
    }
    fim();

    // The currency code is sent only on inclusion.
    if (op == tpInclui) CampoCaixa(QStringLiteral("CODIGO_MOEDA"), QStringLiteral("9"));

    const TRIRiSacado& s = t.Sacado();
    grupo("PAGADOR");
    // The payer's document is sent only on inclusion; a change carries the name and address only.
    if (op == tpInclui) documento(s.CNPJCPF());
    // A natural person is sent as NOME and any other kind of person as RAZAO_SOCIAL.
    CampoCaixa(s.Pessoa() == pFisica ? QStringLiteral("NOME") : QStringLiteral("RAZAO_SOCIAL"), s.NomeSacado());
    grupo("ENDERECO");
    CampoCaixa(QStringLiteral("LOGRADOURO"), s.Logradouro());
    CampoCaixa(QStringLiteral("BAIRRO"), s.Bairro());
    CampoCaixa(QStringLiteral("CIDADE"), s.Cidade());
    CampoCaixa(QStringLiteral("UF"), s.UF());
    CampoCaixa(QStringLiteral("CEP"), s.CEP());
    fim();
    fim();

    const TRIRiSacadoAvalista& a = s.SacadoAvalista();
    // The guarantor group appears only when its document is not blank.
    if (!a.CNPJCPF().trimmed().isEmpty()) {
        grupo("SACADOR_AVALISTA");
        documento(a.CNPJCPF());
        CampoCaixa(a.Pessoa() == pFisica ? QStringLiteral("NOME") : QStringLiteral("RAZAO_SOCIAL"), a.NomeAvalista());
        fim();
    }

    // A fine needs both a positive figure and a valid date. With MultaValorFixo the same
    // PercentualMulta field is sent as an amount with 2 places.
    if (t.PercentualMulta() > 0 && t.DataMulta().isValid()) {
        grupo("MULTA");
        CampoCaixa(QStringLiteral("DATA"), data(t.DataMulta()));
        if (t.MultaValorFixo()) CampoCaixa(QStringLiteral("VALOR"), decimal(t.PercentualMulta(), 2));
        else CampoCaixa(QStringLiteral("PERCENTUAL"), decimal(t.PercentualMulta(), 4));
        fim();
    }

    // The discount group needs a positive first discount. A second discount is added only when it
    // is positive and the title is not hybrid.
    if (t.ValorDesconto() > Money()) {
        const auto desconto = [&](const QDate& dia, TRIRiTipoDesconto tipo, const Money& valor) {
            grupo("DESCONTO");
            CampoCaixa(QStringLiteral("DATA"), data(dia));
            if (tipo == tdValorFixoAteDataInformada) CampoCaixa(QStringLiteral("VALOR"), decimal(valor, 2));
            else CampoCaixa(QStringLiteral("PERCENTUAL"), decimal(valor, 4));
            fim();
        };
        grupo("DESCONTOS");
        desconto(t.DataDesconto(), t.TipoDesconto(), t.ValorDesconto());
        if (t.ValorDesconto2() > Money() && !hibrido) desconto(t.DataDesconto2(), t.TipoDesconto2(), t.ValorDesconto2());
        fim();
    }

    // These two are optional, so they are left out when empty.
    CampoCaixa(QStringLiteral("VALOR_IOF"), decimal(t.ValorIOF(), 2), false);
    CampoCaixa(QStringLiteral("IDENTIFICACAO_EMPRESA"), t.SeuNumero(), false);

    if (!t.Mensagem().isEmpty()) {
        grupo("FICHA_COMPENSACAO");
        grupo("MENSAGENS");
        // Each message is split on any line-break style, and every line becomes its own MENSAGEM
        // element; blank lines are dropped because the field is optional.
        for (const QString& bloco : t.Mensagem())
            for (const QString& linha : bloco.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
                CampoCaixa(QStringLiteral("MENSAGEM"), linha, false);
        fim();
        fim();
    }

    // Receipt messages are written only when the first instruction is not blank; up to three are
    // sent, and blank ones are skipped.
    if (!t.Instrucao1().trimmed().isEmpty()) {
        grupo("RECIBO_PAGADOR");
        grupo("MENSAGENS");
        CampoCaixa(QStringLiteral("MENSAGEM"), t.Instrucao1(), false);
        CampoCaixa(QStringLiteral("MENSAGEM"), t.Instrucao2(), false);
        CampoCaixa(QStringLiteral("MENSAGEM"), t.Instrucao3(), false);
        fim();
        fim();
    }

    // Hybrid titles carry no payment group. A partial-payment count of 0 is left out.
    if (!hibrido) {
        grupo("PAGAMENTO");
        CampoCaixa(QStringLiteral("QUANTIDADE_PERMITIDA"),
                   t.QtdePagamentoParcial() == 0 ? QString() : QString::number(t.QtdePagamentoParcial()), false);
        CampoCaixa(QStringLiteral("TIPO"), TipoPagamentoToTexto(t.TipoPagamento()));
        // Amount limits are used when either limit is positive; otherwise the percentage limits
        // are sent.
        if (t.ValorMinPagamento() > Money() || t.ValorMaxPagamento() > Money()) {
            CampoCaixa(QStringLiteral("VALOR_MINIMO"), decimal(t.ValorMinPagamento(), 2));
            CampoCaixa(QStringLiteral("VALOR_MAXIMO"), decimal(t.ValorMaxPagamento(), 2));
        } else {
            CampoCaixa(QStringLiteral("PERCENTUAL_MINIMO"), decimal(t.PercentualMinPagamento(), 4));
            CampoCaixa(QStringLiteral("PERCENTUAL_MAXIMO"), decimal(t.PercentualMaxPagamento(), 4));
        }
        fim();
    }
    // Closes the TITULO element opened at the start.
    fim();
}

void TBoletoW_Caixa::DefinirEnvelopeSoap() {
    static const QRegularExpression declaracao(QStringLiteral("<\\?xml[^>]*\\?>"));
    QString dados = FPDadosMsg;
    // The fragment's XML declaration is removed because it cannot stand inside the Body; the
    // envelope itself carries no SOAP Header element.
    dados.remove(declaracao);
    const QString& p = FPSoapVersion;
    FPEnvelopeSoap = u'<' + p + QStringLiteral(":Envelope ") + FPSoapEnvelopeAtributtes + u'>' + u'<' + p +
                     QStringLiteral(":Body>") + dados + QStringLiteral("</") + p + QStringLiteral(":Body>") +
                     QStringLiteral("</") + p + QStringLiteral(":Envelope>");
}

// --- reader ---

namespace {

// The content of the n-th (from 1) element of that name, any prefix, any case; null when absent.
QString extrair(const QString& xml, const QString& tag, int ocorrencia = 1) {
    // The first alternative matches a paired element and captures its content lazily, up to the
    // first closing tag of that name; the second matches a self-closing element, which has no
    // capture.
    const QRegularExpression re(QStringLiteral("<(?:[\\w.-]+:)?%1(?:[\\s][^>]*)?>(.*?)</(?:[\\w.-]+:)?%1\\s*>|<(?:[\\w.-]+:)?%1(?:\\s[^>]*)?/>")
                                    .arg(QRegularExpression::escape(tag)),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto it = re.globalMatch(xml);
    for (int n = 1; it.hasNext(); ++n) {
        const QRegularExpressionMatch m = it.next();
        // A self-closing match returns a non-null empty string, so callers can tell an empty
        // element (empty) from an absent one (null).
        if (n == ocorrencia) return m.captured(1).isNull() ? QStringLiteral("") : m.captured(1);
    }
    return {};
}

// Throws with the element name and the raw text; LerRetorno catches this and returns false.
[[noreturn]] void invalido(const QString& tag, const QString& valor) {
    throw ERIRiBoletoWSException(QStringLiteral("Valor inválido no elemento %1 da resposta da Caixa: \"%2\".").arg(tag, valor));
}

int inteiro(const QString& g, const QString& tag) {
    const QString v = LerTagXML(g, tag);
    // An absent or empty element reads as 0; text that does not parse as an integer throws.
    if (v.isEmpty()) return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) invalido(tag, v);
    return n;
}

QDate dataISO(const QString& g, const QString& tag) {
    const QString v = LerTagXML(g, tag);
    if (v.isEmpty()) return {};
    // Only the first ten characters are parsed, so a value with a time suffix still reads as its
    // date.
    const QDate d = QDate::fromString(v.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) invalido(tag, v);
    return d;
}

QDateTime dataHora(const QString& g, const QString& tag) {
    const QString v = LerTagXML(g, tag);
    if (v.isEmpty()) return {};
    // Characters 0–9 and 11–18 are rebuilt with a space between them, so either 'T' or a space may
    // separate date and time. A day-first form and a date-only form are then tried in turn.
    QDateTime d = QDateTime::fromString(v.left(10) + u' ' + v.mid(11, 8), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid()) d = QDateTime::fromString(v.left(19), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!d.isValid()) d = QDateTime::fromString(v.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) invalido(tag, v);
    return d;
}

QDateTime dataHoraCompacta(const QString& g, const QString& tag) {
    const QString v = LerTagXML(g, tag);
    if (v.isEmpty()) return {};
    // The compact 14-digit form, the same one GerarHeader sends in DATA_HORA.
    const QDateTime d = QDateTime::fromString(v, QStringLiteral("yyyyMMddHHmmss"));
    if (!d.isValid()) invalido(tag, v);
    return d;
}

double numero(const QString& g, const QString& tag) {
    const QString v = LerTagXML(g, tag);
    if (v.isEmpty()) return 0;
    bool ok = false;
    const double n = v.toDouble(&ok);
    if (!ok) invalido(tag, v);
    return n;
}

// The number is converted to Money and rounded to 4 places, so percentages read through it keep 4
// decimals.
Money dinheiro(const QString& g, const QString& tag) { return Money::fromDouble(numero(g, tag)).rounded(4); }

}  // namespace

QString TRetornoEnvio_Caixa::CodigoEstadoTitulo(const QString& situacao) {
    // Matching is by substring on the upper-case situation text, and the first test that matches
    // wins.
    const auto tem = [&situacao](const char* s) { return situacao.contains(QLatin1String(s)); };
    if (tem("EM ABERTO")) return QStringLiteral("01");
    if (tem("BAIXA POR DEVOLUCAO") || tem("BAIXA POR ESTORNO")) return QStringLiteral("07");
    if (tem("BAIXA POR PROTESTO")) return QStringLiteral("13");
    if (tem("ENVIADO AO CARTORIO")) return QStringLiteral("02");
    // Must stay ahead of the plain "LIQUIDADO" test below, which would otherwise also match this
    // text and return "06".
    if (tem("LIQUIDADO NO CARTORIO")) return QStringLiteral("10");
    if (tem("LIQUIDADO") || tem("TITULO JA PAGO NO DIA")) return QStringLiteral("06");
    return {};
}

bool TRetornoEnvio_Caixa::RetornoEnvio(int AIndex) {
    static const QRegularExpression corpo(QStringLiteral("<(?:[\\w.-]+:)?Body(?:\\s[^>]*)?>(.*)</(?:[\\w.-]+:)?Body\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // The capture is greedy, so it runs to the last closing Body tag; an answer without a Body is
    // passed on unchanged.
    const QRegularExpressionMatch m = corpo.match(RetWS);
    if (m.hasMatch()) RetWS = m.captured(1);
    return TRetornoEnvioSOAP::RetornoEnvio(AIndex);
}

bool TRetornoEnvio_Caixa::LerRetorno(TRIRiBoletoRetornoWS& ret) {
    QString doc = RetWS;
    // The prefix is removed from the whole text before any element is read.
    doc.remove(QStringLiteral("sibar_base:"));
    ret.HTTPResultCode = HTTPResultCode;
    ret.JSONEnvio = EnvWS;
    ret.Header.Operacao = FRIRiBoleto.Configuracoes().WebService().Operacao();
    const bool comPix = pix(FRIRiBoleto);
    try {
        // LerTagXML takes the first matching element in document order, wherever it is nested.
        ret.CodRetorno = LerTagXML(doc, QStringLiteral("COD_RETORNO"));
        ret.OriRetorno = LerTagXML(doc, QStringLiteral("ORIGEM_RETORNO"));
        ret.MsgRetorno = LerTagXML(doc, QStringLiteral("MSG_RETORNO"));

        const QString h = extrair(doc, QStringLiteral("HEADER"));
        // Without a HEADER element the header fields keep their defaults, apart from Operacao,
        // which is already set from the configuration.
        if (!h.isNull()) {
            TRIRiBoletoHeader& H = ret.Header;
            H.Versao = LerTagXML(h, QStringLiteral("VERSAO"));
            H.Autenticacao = LerTagXML(h, QStringLiteral("AUTENTICACAO"));
            H.Usuario_Servico = LerTagXML(h, QStringLiteral("USUARIO_SERVICO"));
            H.Usuario = LerTagXML(h, QStringLiteral("USUARIO"));
            H.Operacao = TextoToOperacao(LerTagXML(h, QStringLiteral("OPERACAO")));
            H.Indice = inteiro(h, QStringLiteral("INDICE"));
            H.Sistema_Origem = LerTagXML(h, QStringLiteral("SISTEMA_ORIGEM"));
            H.Agencia = inteiro(h, QStringLiteral("UNIDADE"));
            H.Id_Origem = LerTagXML(h, QStringLiteral("IDENTIFICADOR_ORIGEM"));
            H.Data_Hora = dataHoraCompacta(h, QStringLiteral("DATA_HORA"));
            H.Id_Processo = LerTagXML(h, QStringLiteral("ID_PROCESSO"));
        }

        const QString dados = extrair(doc, QStringLiteral("DADOS"));
        // An answer without DADOS still succeeds, carrying only the return codes and the header.
        if (dados.isNull()) return true;
        TRIRiBoletoDadosRet& D = ret.DadosRet;
        D.Excecao = LerTagXML(dados, QStringLiteral("EXCECAO"));
        const QString cn = extrair(dados, QStringLiteral("CONTROLE_NEGOCIAL"));
        if (!cn.isNull()) {
            D.ControleNegocial.OriRetorno = LerTagXML(cn, QStringLiteral("ORIGEM_RETORNO"));
            D.ControleNegocial.CodRetorno = LerTagXML(cn, QStringLiteral("COD_RETORNO"));
            D.ControleNegocial.NSU = LerTagXML(cn, QStringLiteral("NSU"));
        }
        const QString comp = extrair(dados, QStringLiteral("COMPROVANTE"));
        if (!comp.isNull()) {
            D.Comprovante.Data = dataISO(comp, QStringLiteral("DATA"));
            D.Comprovante.Hora = LerTagXML(comp, QStringLiteral("HORA"));
        }
        // Only the first of the three groups that is present fills the slip identifiers.
        for (const char* nome : {"INCLUI_BOLETO", "BAIXA_BOLETO", "ALTERA_BOLETO"}) {
            const QString g = extrair(dados, QString::fromLatin1(nome));
            if (g.isNull()) continue;
            D.IDBoleto.CodBarras = LerTagXML(g, QStringLiteral("CODIGO_BARRAS"));
            D.IDBoleto.LinhaDig = LerTagXML(g, QStringLiteral("LINHA_DIGITAVEL"));
            D.IDBoleto.NossoNum = LerTagXML(g, QStringLiteral("NOSSO_NUMERO"));
            D.IDBoleto.URL = LerTagXML(g, QStringLiteral("URL"));
            // QRCODE is read only for Pix accounts.
            if (comPix) D.TituloRet.EMV = LerTagXML(g, QStringLiteral("QRCODE"));
            break;
        }

        const QString consulta = extrair(dados, QStringLiteral("CONSULTA_BOLETO"));
        const QString tg = consulta.isNull() ? QString() : extrair(consulta, QStringLiteral("TITULO"));
        // The title is read only from a detail-query answer; other answers stop here with success.
        if (tg.isNull()) return true;
        // The title's own elements only: its groups are read below.
        static const QRegularExpression subgrupos(
            QStringLiteral("<(JUROS_MORA|POS_VENCIMENTO|PAGADOR|SACADOR_AVALISTA|MULTA|DESCONTOS|FICHA_COMPENSACAO|"
                           "RECIBO_PAGADOR|PAGAMENTO)(?:\\s[^>]*)?>.*?</\\1\\s*>"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        // Without this removal, an element such as VALOR inside JUROS_MORA that comes before the
        // title's own VALOR would be read as the document value.
        QString t = tg;
        t.remove(subgrupos);
        TRIRiBoletoTituloRet& T = D.TituloRet;
        const QString situacao = LerTagXML(t, QStringLiteral("SITUACAO"));
        D.ControleNegocial.Retorno = situacao;
        T.EstadoTituloCobranca = situacao;
        // Upper-cased because CodigoEstadoTitulo compares against upper-case text.
        T.CodigoEstadoTituloCobranca = CodigoEstadoTitulo(situacao.toUpper());
        T.NumeroDocumento = LerTagXML(t, QStringLiteral("NUMERO_DOCUMENTO"));
        T.Vencimento = dataISO(t, QStringLiteral("DATA_VENCIMENTO"));
        T.ValorDocumento = dinheiro(t, QStringLiteral("VALOR"));
        T.EspecieDoc = LerTagXML(t, QStringLiteral("TIPO_ESPECIE"));
        T.Aceite = TextoToAceite(LerTagXML(t, QStringLiteral("FLAG_ACEITE")));
        T.DataDocumento = dataISO(t, QStringLiteral("DATA_EMISSAO"));
        // The registration date is taken as equal to the issue date.
        T.DataRegistro = T.DataDocumento;
        T.ValorAbatimento = dinheiro(t, QStringLiteral("VALOR_ABATIMENTO"));
        // A missing currency code reads as 0 and becomes "0".
        T.EspecieMod = QString::number(inteiro(t, QStringLiteral("CODIGO_MOEDA")));
        T.ValorIOF = dinheiro(t, QStringLiteral("VALOR_IOF"));
        T.SeuNumero = LerTagXML(t, QStringLiteral("IDENTIFICACAO_EMPRESA"));
        T.CodBarras = LerTagXML(t, QStringLiteral("CODIGO_BARRAS"));
        T.LinhaDig = LerTagXML(t, QStringLiteral("LINHA_DIGITAVEL"));
        T.URL = LerTagXML(t, QStringLiteral("URL"));
        T.ValorPago = dinheiro(t, QStringLiteral("VALOR_PAGO"));
        const QDateTime pago = dataHora(t, QStringLiteral("DATA_HORA_PAGAMENTO"));
        // Both the credit date and the write-off date take the payment date; a missing payment
        // gives null dates.
        T.DataCredito = pago.date();
        T.DataBaixa = pago.date();
        if (comPix) T.EMV = LerTagXML(t, QStringLiteral("QRCODE"));

        // The subgroups are read from the untouched title text tg, because t no longer contains
        // them.
        const QString juros = extrair(tg, QStringLiteral("JUROS_MORA"));
        if (!juros.isNull()) {
            const TRIRiCodigoJuros codigo = TextoToCodigoJuros(LerTagXML(juros, QStringLiteral("TIPO")));
            T.CodigoMora = CodigoJurosToTexto(codigo);
            T.DataMoraJuros = dataISO(juros, QStringLiteral("DATA"));
            // Only cjValorDia is read from VALOR; every other interest code is read from
            // PERCENTUAL.
            T.ValorMoraJuros = dinheiro(juros, codigo == cjValorDia ? QStringLiteral("VALOR") : QStringLiteral("PERCENTUAL"));
        }
        const QString pos = extrair(tg, QStringLiteral("POS_VENCIMENTO"));
        if (!pos.isNull()) T.DiasDeProtesto = inteiro(pos, QStringLiteral("NUMERO_DIAS"));
        // The CNPJ is preferred and the CPF is read only when the CNPJ is empty; the name lambda
        // below prefers NOME over RAZAO_SOCIAL in the same way.
        const auto documento = [](const QString& g) {
            const QString c = LerTagXML(g, QStringLiteral("CNPJ"));
            return c.isEmpty() ? LerTagXML(g, QStringLiteral("CPF")) : c;
        };
        const auto nome = [](const QString& g) {
            const QString n = LerTagXML(g, QStringLiteral("NOME"));
            return n.isEmpty() ? LerTagXML(g, QStringLiteral("RAZAO_SOCIAL")) : n;
        };
        const QString pag = extrair(tg, QStringLiteral("PAGADOR"));
        if (!pag.isNull()) {
            T.Sacado.CNPJCPF = documento(pag);
            T.Sacado.NomeSacado = nome(pag);
            const QString end = extrair(pag, QStringLiteral("ENDERECO"));
            if (!end.isNull()) {
                T.Sacado.Logradouro = LerTagXML(end, QStringLiteral("LOGRADOURO"));
                T.Sacado.Bairro = LerTagXML(end, QStringLiteral("BAIRRO"));
                T.Sacado.Cidade = LerTagXML(end, QStringLiteral("CIDADE"));
                T.Sacado.UF = LerTagXML(end, QStringLiteral("UF"));
                T.Sacado.CEP = LerTagXML(end, QStringLiteral("CEP"));
            }
        }
        const QString av = extrair(tg, QStringLiteral("SACADOR_AVALISTA"));
        if (!av.isNull()) {
            T.SacadoAvalista.CNPJCPF = documento(av);
            T.SacadoAvalista.NomeAvalista = nome(av);
        }
        const QString multa = extrair(tg, QStringLiteral("MULTA"));
        if (!multa.isNull()) {
            T.DataMulta = dataISO(multa, QStringLiteral("DATA"));
            // VALOR is read first and marked as a fixed amount; when it is zero, PERCENTUAL is
            // read instead and the fine is marked as a rate.
            T.PercentualMulta = numero(multa, QStringLiteral("VALOR"));
            T.MultaValorFixo = true;
            if (T.PercentualMulta == 0) {
                T.PercentualMulta = numero(multa, QStringLiteral("PERCENTUAL"));
                T.MultaValorFixo = false;
            }
        }
        const QString descontos = extrair(tg, QStringLiteral("DESCONTOS"));
        if (!descontos.isNull()) {
            // A discount answered as a rate keeps the rate in the value field (as the fine does).
            const QString d1 = extrair(descontos, QStringLiteral("DESCONTO"), 1);
            // Each discount falls back from VALOR to PERCENTUAL when its amount is zero.
            if (!d1.isNull()) {
                T.DataDesconto = dataISO(d1, QStringLiteral("DATA"));
                T.ValorDesconto = dinheiro(d1, QStringLiteral("VALOR"));
                if (T.ValorDesconto.isZero()) T.ValorDesconto = dinheiro(d1, QStringLiteral("PERCENTUAL"));
            }
            const QString d2 = extrair(descontos, QStringLiteral("DESCONTO"), 2);
            if (!d2.isNull()) {
                T.DataDesconto2 = dataISO(d2, QStringLiteral("DATA"));
                T.ValorDesconto2 = dinheiro(d2, QStringLiteral("VALOR"));
                if (T.ValorDesconto2.isZero()) T.ValorDesconto2 = dinheiro(d2, QStringLiteral("PERCENTUAL"));
            }
        }
        const QString ficha = extrair(tg, QStringLiteral("FICHA_COMPENSACAO"));
        if (!ficha.isNull()) {
            const QString msgs = extrair(ficha, QStringLiteral("MENSAGENS"));
            // Reads MENSAGEM elements until one is missing; without a MENSAGENS group the first
            // lookup already finds none.
            for (int i = 1;; ++i) {
                const QString m = extrair(msgs, QStringLiteral("MENSAGEM"), i);
                if (m.isNull()) break;
                // Wrapping the raw content in a temporary element lets LerTagXML decode and trim
                // it.
                T.Mensagem << LerTagXML(QStringLiteral("<M>") + m + QStringLiteral("</M>"), QStringLiteral("M"));
            }
        }
        const QString recibo = extrair(tg, QStringLiteral("RECIBO_PAGADOR"));
        if (!recibo.isNull()) {
            const QString msgs = extrair(recibo, QStringLiteral("MENSAGENS"));
            // The first three receipt messages fill the three instructions in order; missing ones
            // leave those instructions unchanged.
            QString* instr[] = {&T.Instrucao1, &T.Instrucao2, &T.Instrucao3};
            for (int i = 0; i < 3; ++i) {
                const QString m = extrair(msgs, QStringLiteral("MENSAGEM"), i + 1);
                if (!m.isNull()) *instr[i] = LerTagXML(QStringLiteral("<M>") + m + QStringLiteral("</M>"), QStringLiteral("M"));
            }
        }
        const QString pagto = extrair(tg, QStringLiteral("PAGAMENTO"));
        if (!pagto.isNull()) T.QtdePagamentoParcial = inteiro(pagto, QStringLiteral("QUANTIDADE_PERMITIDA"));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace zc::boletos

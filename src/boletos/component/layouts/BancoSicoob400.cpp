// Sicoob CNAB 400: the remittance (header, one detail per title, trailer), the return reader and the
// bank's occurrence and reason tables.

#include "boletos/component/layouts/BancoSicoob.h"

#include "boletos/component/Banco.h"
#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/layouts/CnabRegistro.h"
#include "boletos/component/layouts/RetornoCampos.h"
#include "boletos/component/layouts/TabelaMotivos.h"

namespace zc::boletos {

namespace {

// Builds the 400-column Sicoob remittance and reads its return. GerarRegistroHeader400,
// GerarRegistroTransacao400 (once per title) and GerarRegistroTrailler400 must be called in that
// order on one list, because each detail and the trailer take their sequence number from the
// list's current size. Each record is built field by field in a CnabRegistro, checked to be
// exactly 400 characters and upper-cased before it is appended. LerRetorno400 checks the header,
// fills or validates the beneficiary from the header and first detail, then turns the detail lines
// into titles and reports failures line by line. The static tables give the texts that the
// description methods look up by numeric code, and dates in both directions use the six-digit
// day-month-year form, so 5 March 2024 is written as "050324".
const QString kData6 = QStringLiteral("ddMMyy");

// Cuts a field by the layout's 1-based, inclusive positions: col(l, 109, 110) is mid(108, 2), the
// characters at positions 109 and 110.
QString col(const QString& linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }
// Keeps only the digits of s, as text; used for the branch, the registration numbers and the
// postal code.
QString digitosTexto(const QString& s) { return digitosDe(s).toQString(); }

// Every record must come out at exactly 400 characters; a field list that is too long or too short
// throws here with the record's name and its actual size, so such a record is not appended.
void conferirTamanho(const CnabRegistro& r, const char* registro) {
    if (r.tamanho() != 400)
        throw ERIRiBoletoException(QStringLiteral("SICOOB CNAB 400: registro %1 com %2 posições em vez de 400.")
                                       .arg(QLatin1String(registro))
                                       .arg(r.tamanho()));
}

// Appends the record as one more line of the remittance, in upper case.
void acrescentar(QStringList& remessa, const CnabRegistro& r, const char* registro) {
    conferirTamanho(r, registro);
    remessa << MaiusculasAZ(r.texto());
}

// Maps the title's original occurrence to the two-digit movement code of the detail record;
// registration and any type not listed fall to "01".
QString codigoMovimento400(TRIRiTipoOcorrencia tipo) {
    switch (tipo) {
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaAlterarNumeroControle: return QStringLiteral("08");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtestoBaixa: return QStringLiteral("10");
    case toRemessaDispensarJuros: return QStringLiteral("11");
    case toRemessaAlterarDadosPagador: return QStringLiteral("12");
    // Both types share code 31, so reading 31 back through CodOcorrenciaToTipoRemessa gives
    // toRemessaOutrasOcorrencias only.
    case toRemessaOutrasOcorrencias:
    case toRemessaAlterarOutrosDados: return QStringLiteral("31");
    case toRemessaBaixaporPagtoDiretoCedente: return QStringLiteral("34");
    default: return QStringLiteral("01");
    }
}

// Converts a species abbreviation to the bank's two-digit code after trimming, so " DM " gives
// "01" and "ND" gives "11".
QString especie400(const QString& especie) {
    const QString e = especie.trimmed();
    if (e == QLatin1String("DM")) return QStringLiteral("01");
    if (e == QLatin1String("NP")) return QStringLiteral("02");
    if (e == QLatin1String("NS")) return QStringLiteral("03");
    if (e == QLatin1String("CS")) return QStringLiteral("04");
    if (e == QLatin1String("ND")) return QStringLiteral("11");
    if (e == QLatin1String("DS")) return QStringLiteral("12");
    // An abbreviation not in the list goes out as passed in, to be fitted into the two positions
    // of the species field.
    return especie;
}

// ---- Code tables ----

const MotivoTexto kOcorrencias[] = {
    {2, "02-CONFIRMAÇÃO ENTRADA TÍTULO"},
    {3, "03-COMANDO RECUSADO"},
    {4, "04-TRANSFERENCIA DE CARTEIRA - ENTRADA"},
    {5, "05-LIQUIDAÇÃO SEM REGISTRO"},
    {6, "06-LIQUIDAÇÃO NORMAL"},
    {9, "09-BAIXA DE TÍTULO"},
    {10, "10-BAIXA SOLICITADA"},
    {11, "11-TÍTULOS EM SER"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {13, "13-ABATIMENTO CANCELADO"},
    {14, "14-ALTERAÇÃO DE VENCIMENTO"},
    {15, "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {19, "19-CONFIRMAÇÃO INSTRUÇÃO PROTESTO"},
    {20, "20-DÉBITO EM CONTA"},
    {21, "21-ALTERAÇÃO DE NOME DO SACADO"},
    {22, "22-ALTERAÇÃO DE ENDEREÇO SACADO"},
    {23, "23-ENCAMINHADO A PROTESTO"},
    {24, "24-SUSTAR PROTESTO"},
    {25, "25-BAIXADO E PROTESTADO"},
    {26, "26-INSTRUÇÃO REJEITADA"},
    {27, "27-CONFIRMAÇÃO ALTERAÇÃO DADOS"},
    {28, "28-DÉBITO DE TARIFAS/CUSTAS"},
    {30, "30-ALTERAÇÃO DADOS REJEITADA"},
    {48, "48-CONFIRMAÇÃO INSTR. TRANSFERENCIA DE CARTEIRA"},
    {96, "96-DESPESAS DE PROTESTO"},
    {97, "97-DESPESAS DE SUSTAÇÃO DE PROTESTO"},
    {98, "98-DESPESAS DE CUSTAS ANTECIPADAS"},
};

// Reason texts for the confirmation and rejection occurrences, looked up by numeric reason code in
// CodMotivoRejeicaoToDescricao.
const MotivoTexto kRejeicoes[] = {
    {0, "Outros Motivos"},
    {1, "Código do Banco Inválido"},
    {2, "Código do Registro Detalhe Inválido"},
    {3, "Código do Segmento Inválido"},
    {4, "Código de Movimento Não Permitido para Carteira"},
    {5, "Código de Movimento Inválido"},
    {6, "Tipo/Número de Inscrição do Beneficiário Inválidos"},
    {7, "Agência/Conta/DV Inválido"},
    {8, "Nosso Número Inválido"},
    {9, "Nosso Número Duplicado"},
    {10, "Carteira Inválida"},
    {11, "Forma de Cadastramento do Título Inválido"},
    {12, "Tipo de Documento Inválido"},
    {13, "Identificação da Emissão do Boleto Inválida"},
    {14, "Identificação da Distribuição do Boleto Inválida"},
    {15, "Características da Cobrança Incompatíveis"},
    {16, "Data de Vencimento Inválida"},
    {17, "Data de Vencimento Anterior a Data de Emissão"},
    {18, "Vencimento Fora do Prazo de Operação"},
    {19, "Título a Cargo de Bancos Correspondentes com Vencimento Inferior a XX Dias"},
    {20, "Valor do Título Inválido"},
    {21, "Espécie do Título Inválida"},
    {22, "Espécie do Título Não Permitida para a Carteira"},
    {23, "Aceite Inválido"},
    {24, "Data da Emissão Inválida"},
    {25, "Data da Emissão Posterior a Data de Entrada"},
    {26, "Código de Juros de Mora Inválido"},
    {27, "Valor/Taxa de Juros de Mora Inválido"},
    {28, "Código do Desconto Inválido"},
    {29, "Valor do Desconto Maior ou Igual ao Valor do Título"},
    {30, "Desconto a Conceder Não Confere"},
    {31, "Concessão de Desconto - Já Existe Desconto Anterior"},
    {32, "Valor do IOF Inválido"},
    {33, "Valor do Abatimento Inválido"},
    {34, "Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {35, "Valor a Conceder Não Confere"},
    {36, "Concessão de Abatimento - Já Existe Abatimento Anterior"},
    {37, "Código para Protesto Inválido"},
    {38, "Prazo para Protesto Inválido"},
    {39, "Pedido de Protesto Não Permitido para o Título"},
    {40, "Título com Ordem de Protesto Emitida"},
    {41, "Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto"},
    {42, "Código para Baixa/Devolução Inválido"},
    {43, "Prazo para Baixa/Devolução Inválido"},
    {44, "Código da Moeda Inválido"},
    {45, "Nome do Pagador Não Informado"},
    {46, "Tipo/Número de Inscrição do Pagador Inválidos"},
    {47, "Endereço do Pagador Não Informado"},
    {48, "CEP Inválido"},
    {49, "CEP Sem Praça de Cobrança (Não Localizado)"},
    {50, "CEP Referente a um Banco Correspondente"},
    {51, "CEP incompatível com a Unidade da Federação"},
    {52, "Unidade da Federação Inválida"},
    {53, "Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {54, "Sacador/Avalista Não Informado"},
    {55, "Nosso Número no Banco Correspondente Não Informado"},
    {56, "Código do Banco Correspondente Não Informado"},
    {57, "Código da Multa Inválido"},
    {58, "Data da Multa Inválida"},
    {59, "Valor/Percentual da Multa Inválido"},
    {60, "Movimento para Título Não Cadastrado"},
    {61, "Alteração da Agência Cobradora/DV Inválida"},
    {62, "Tipo de Impressão Inválido"},
    {63, "Entrada para Título já Cadastrado"},
    {64, "Número da Linha Inválido"},
    {65, "Código do Banco para Débito Inválido"},
    {66, "Agência/Conta/DV para Débito Inválido"},
    {67, "Dados para Débito incompatível com a Identificação da Emissão do Boleto"},
    {68, "Débito Automático Agendado"},
    {69, "Débito Não Agendado - Erro nos Dados da Remessa"},
    {70, "Débito Não Agendado - Pagador Não Consta do Cadastro de Autorizante"},
    {71, "Débito Não Agendado - Beneficiário Não Autorizado pelo Pagador"},
    {72, "Débito Não Agendado - Beneficiário Não Participa da Modalidade Débito Automático"},
    {73, "Débito Não Agendado - Código de Moeda Diferente de Real (R$)"},
    {74, "Débito Não Agendado - Data Vencimento Inválida"},
    {75, "Débito Não Agendado, Conforme seu Pedido, Título Não Registrado"},
    {76, "Débito Não Agendado, Tipo/Número de Inscrição do Debitado Inválido"},
    {77, "Transferência para Desconto Não Permitida para a Carteira do Título"},
    {78, "Data Inferior ou Igual ao Vencimento para Débito Automático"},
    {79, "Data Juros de Mora Inválida"},
    {80, "Data do Desconto Inválida"},
    {81, "Tentativas de Débito Esgotadas - Baixado"},
    {82, "Tentativas de Débito Esgotadas - Pendente"},
    {83, "Limite Excedido"},
    {84, "Número Autorização Inexistente"},
    {85, "Título com Pagamento Vinculado"},
    {86, "Seu Número Inválido"},
    {87, "e-mail/SMS enviado"},
    {88, "e-mail Lido"},
    {89, "e-mail/SMS devolvido - endereço de e-mail ou número do celular incorreto ‘90’= e-mail devolvido - caixa "
         "postal cheia"},
    {91, "e-mail/número do celular do Pagador não informado"},
    {92, "Pagador optante por Boleto Eletrônico - e-mail não enviado"},
    {93, "Código para emissão de Boleto não permite envio de e-mail"},
    {94, "Código da Carteira inválido para envio de e-mail"},
    {95, "Contrato não permite o envio de e-mail"},
    {96, "Número de contrato inválido"},
    {97, "Rejeição da alteração do prazo limite de recebimento"},
    {98, "Rejeição de dispensa de prazo limite de recebimento"},
    {99, "Rejeição da alteração do número do título dado pelo Beneficiário"},
    {101, "Rejeição da alteração do número de controle do participante"},
    {102, "Rejeição da alteração dos dados do Pagador"},
    {103, "Rejeição da alteração dos dados do Sacador/Avalista"},
    {104, "Pagador DDA"},
    {105, "Registro Rejeitado – Título já Liquidado"},
    {106, "Código do Convenente Inválido ou Encerrado"},
    {107, "Título já se encontra na situação Pretendida"},
    {108, "Valor do Abatimento inválido para cancelamento"},
    {109, "Não autoriza pagamento parcial"},
    {201, "Autoriza recebimento parcial"},
    {202, "Valor Nominal do Título Conflitante"},
    {203, "Tipo de Pagamento Inválido"},
    {204, "Valor Máximo/Percentual Inválido"},
    {205, "Valor Mínimo/Percentual Inválido"},
};

// Reason texts for the settlement, write-off and wallet-transfer occurrences.
const MotivoTexto kLiquidacoes[] = {
    {1, "Por Saldo"},
    {2, "Por Conta"},
    {3, "Liquidação no Guichê de Caixa em Dinheiro"},
    {4, "Compensação Eletrônica"},
    {5, "Compensação Convencional"},
    {6, "Por Meio Eletrônico"},
    {7, "Após Feriado Local"},
    {8, "Em Cartório"},
    {9, "Comandada Banco"},
    {10, "Comandada Cliente Arquivo"},
    {11, "Comandada Cliente On-line"},
    {12, "Decurso Prazo - Cliente"},
    {13, "Decurso Prazo - Banco"},
    {14, "Protestado"},
    {15, "Título Excluído"},
    {30, "Liquidação no Guichê de Caixa em Cheque"},
    {31, "Liquidação em banco correspondente"},
    {32, "Liquidação Terminal de Auto-Atendimento"},
    {33, "Liquidação na Internet (Home banking)"},
    {34, "Liquidado Office Banking"},
    {35, "Liquidado Correspondente em Dinheiro"},
    {36, "Liquidado Correspondente em Cheque"},
    {37, "Liquidado por meio de Central de Atendimento (Telefone)"},
};

// Reason texts used only for the fee-debit occurrence.
const MotivoTexto kTarifas[] = {
    {1, "Tarifa de Extrato de Posição"},
    {2, "Tarifa de Manutenção de Título Vencido"},
    {3, "Tarifa de Sustação"},
    {4, "Tarifa de Protesto"},
    {5, "Tarifa de Outras Instruções"},
    {6, "Tarifa de Outras Ocorrências"},
    {7, "Tarifa de Envio de Duplicata ao Pagador"},
    {8, "Custas de Protesto"},
    {9, "Custas de Sustação de Protesto"},
    {10, "Custas de Cartório Distribuidor"},
    {11, "Custas de Edital"},
    {12, "Tarifa Sobre Devolução de Título Vencido"},
    {13, "Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {14, "Tarifa Sobre Reapresentação Automática"},
    {15, "Tarifa Sobre Rateio de Crédito"},
    {16, "Tarifa Sobre Informações Via Fax"},
    {17, "Tarifa Sobre Prorrogação de Vencimento"},
    {18, "Tarifa Sobre Alteração de Abatimento/Desconto"},
    {19, "Tarifa Sobre Arquivo mensal (Em Ser)"},
    {20, "Tarifa Sobre Emissão de Boleto de Pagamento Pré-Emitido pelo Banco"},
};

}  // namespace

// ---- CNAB 400 remittance ----

void TRIRiBancoSicoob::GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa) {
    // The file number has seven numeric positions, so 0 to 9999999 fit; 10000000 would need eight
    // and is refused before anything is appended.
    if (NumeroRemessa < 0 || NumeroRemessa > 9999999)
        throw ERIRiBoletoException(
            QStringLiteral("Número da remessa %1 não cabe no cabeçalho CNAB 400 (7 posições).").arg(NumeroRemessa));
    const TRIRiCedente& c = cedente();
    CnabRegistro r(400);
    // The header fields are written in layout order, each call taking the next positions:
    // "01REMESSA01" fills 1–11 and the padded word takes the 8 that follow.
    r.fixo(u"01REMESSA01").brancos(u"COBRANÇA", 8).brancos(7).brancosEsquerda(digitosTexto(c.Agencia()), 4);
    r.primeiro(c.AgenciaDigito(), u' ').zeros(c.CodigoCedente().trimmed(), 9).brancos(6);
    r.brancosEsquerda(c.Nome(), 30).brancos(u"756BANCOOBCED", 18).data(boleto().DataHoraAtual().date(), kData6);
    // The header is the first record of the file, so its sequence number is the fixed 000001; the
    // 287 blanks fill the record out before it.
    r.numero(NumeroRemessa, 7).brancos(287).fixo(u"000001");
    acrescentar(ARemessa, r, "header");
}

void TRIRiBancoSicoob::GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa) {
    // A title without a wallet is refused before any field is built, so nothing is appended for
    // it.
    if (titulo.Carteira().isEmpty()) throw ERIRiBoletoException(QStringLiteral("Carteira Inválida.\r\n"));
    const TRIRiCedente& c = cedente();
    const TRIRiSacado& s = titulo.Sacado();
    const QString digito = CalcularDigitoVerificador(titulo).toQString();
    const QString movimento = codigoMovimento400(titulo.OcorrenciaOriginal().Tipo());
    const QString aceite = titulo.Aceite() == atSim ? QStringLiteral("1") : QStringLiteral("0");
    const QString especie = especie400(titulo.EspecieDoc());
    // Pagador kind: 01 for an individual, 02 for a company and 99 for any other value of Pessoa.
    const QString tipoSacado = s.Pessoa() == pFisica     ? QStringLiteral("01")
                               : s.Pessoa() == pJuridica ? QStringLiteral("02")
                                                         : QStringLiteral("99");
    // The beneficiary is written as 02 only for a company registration; any other kind goes out as
    // 01.
    const QString tipoCedente = c.TipoInscricao() == pJuridica ? QStringLiteral("02") : QStringLiteral("01");
    // Emission is 2 when the client prints the slip, otherwise 1.
    const QString emissao = c.ResponEmissao() == tbCliEmite ? QStringLiteral("2") : QStringLiteral("1");
    // Distribution is 2 when the slip goes to the beneficiary, otherwise 1.
    const QString distribuicao = titulo.CarteiraEnvio() == tceCedente ? QStringLiteral("2") : QStringLiteral("1");

    // Two positions hold the instalment and the protest days: a longer number would be cut into another one.
    const int parcela = titulo.Parcela() <= 0 ? 1 : titulo.Parcela();
    if (parcela > 99)
        throw ERIRiBoletoException(
            QStringLiteral("SICOOB CNAB 400: parcela %1 não cabe no arquivo de remessa (de 1 a 99).").arg(parcela));
    if (titulo.DiasDeProtesto() < 0 || titulo.DiasDeProtesto() > 99)
        throw ERIRiBoletoException(
            QStringLiteral("SICOOB CNAB 400: prazo de %1 dias para protesto não cabe em 2 posições.")
                .arg(titulo.DiasDeProtesto()));

    // Message lines are trimmed and joined end to end with no separator, then cut to the 40
    // positions of the message field; "PAGAR ATE" and "VENCIMENTO" become "PAGAR ATEVENCIMENTO".
    QString mensagem;
    for (const QString& linha : titulo.Mensagem()) mensagem += linha.trimmed();
    if (mensagem.size() > 40) mensagem.truncate(40);

    // Street and number are joined with a single space, then fitted to 37 positions in the detail.
    const QString endereco = s.Logradouro() + u' ' + s.Numero();
    // The postal code keeps its digits only: "12345-678" would lose its last digit to the dash.
    const QString cep = digitosTexto(s.CEP());

    CnabRegistro r(400);
    // The detail starts with type 1 and the beneficiary's registration kind and digits, followed
    // by branch and account; the account keeps only its last 8 digits, so a 10-digit account loses
    // its first 2.
    r.fixo(u"1").fixo(tipoCedente).brancosEsquerda(digitosTexto(c.CNPJCPF()), 14).digitos(c.Agencia(), 4);
    r.primeiro(c.AgenciaDigito(), u'0').zeros(digitosTexto(c.Conta()).right(8), 8).primeiro(c.ContaDigito(), u' ');
    // The Nosso Número goes out with the check digit computed above appended, zero-filled to 12
    // positions.
    r.fixo(u"000000").brancos(titulo.SeuNumero().trimmed(), 25).zeros(titulo.NossoNumero() + digito, 12);
    r.numero(parcela, 2).fixo(u"00").brancos(7).fixo(u"000").fixo(u"0").fixo(u"00000").fixo(u"0").fixo(u"000000");
    r.brancos(4).fixo(emissao).zeros(c.Modalidade().trimmed(), 2).fixo(movimento);
    r.brancos(titulo.NumeroDocumento().trimmed(), 10).data(titulo.Vencimento(), kData6);
    r.centavos(titulo.ValorDocumento(), 13, "valor do título").fixo(u"756").digitos(c.Agencia(), 4);
    r.primeiro(c.AgenciaDigito(), u' ').brancos(especie, 2).fixo(aceite).data(titulo.DataDocumento(), kData6);
    r.zeros(titulo.Instrucao1().trimmed(), 2).zeros(titulo.Instrucao2().trimmed(), 2);
    r.escalado(titulo.ValorMoraJuros(), 10000, 6, "juros de mora").escalado(titulo.PercentualMulta(), 10000, 6, "multa");
    r.fixo(distribuicao).data(titulo.DataDesconto(), kData6);
    r.centavos(titulo.ValorDesconto().isZero() ? zc::Money() : titulo.ValorDesconto(), 13, "desconto");
    r.fixo(u"9").zeros(12).zeros(13).fixo(tipoSacado).digitos(s.CNPJCPF(), 14).brancos(s.NomeSacado(), 40);
    r.brancos(endereco, 37).brancos(s.Bairro(), 15).brancos(cep, 8).brancos(s.Cidade(), 15).brancos(s.UF(), 2);
    // The sequence number is the list size plus one: with the header already in the list, the
    // first detail gets 000002, the second 000003, and so on.
    r.brancos(mensagem.trimmed(), 40).numero(titulo.DiasDeProtesto(), 2).brancos(1).numero(aRemessa.size() + 1, 6);
    acrescentar(aRemessa, r, "de detalhe");
}

void TRIRiBancoSicoob::GerarRegistroTrailler400(QStringList& ARemessa) {
    CnabRegistro r(400);
    // The trailer takes the number after the last detail, so a header and three details give a
    // trailer numbered 000005.
    r.fixo(u"9").brancos(393).numero(ARemessa.size() + 1, 6);
    acrescentar(ARemessa, r, "trailer");
}

// ---- CNAB 400 return ----

void TRIRiBancoSicoob::LerRetorno400(const QStringList& ARetorno) {
    // An empty list, or one whose first line lacks the return header marker, is handed to
    // retornoDeOutroBanco as a file from another bank before any field is read.
    if (ARetorno.isEmpty() || !ARetorno[0].startsWith(QLatin1String("02RETORNO"))) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 400);
    // A header, at least one detail and the trailer are needed, so fewer than 3 lines means the
    // file holds no title records.
    if (ARetorno.size() < 3)
        throw ERIRiBoletoException(QStringLiteral("O arquivo de retorno não tem registros de títulos."));
    TRIRiBoleto& comp = boleto();
    TRIRiCedente& c = cedente();
    const QString& h = ARetorno[0];
    const QString& primeira = ARetorno[1];
    // Registration codes 11 and 01 in the first detail are both taken as an individual's CPF,
    // whose 11 digits are the rightmost part of the 14-position document field.
    const bool cpf = NumeroRetorno(col(primeira, 2, 3), 0) == 11 || NumeroRetorno(col(primeira, 2, 3), 0) == 1;
    const QString documento = col(primeira, 4, 17).trimmed();
    const QString agencia = col(primeira, 18, 21).trimmed();
    const QString conta = col(primeira, 23, 30).trimmed();

    // When the component reads the beneficiary from the return, its code and name come from the
    // header and its document, branch, account and their digits from the first detail; otherwise
    // those values are only checked against the configured ones.
    if (comp.LeCedenteRetorno()) {
        c.setTipoInscricao(NumeroRetorno(col(primeira, 2, 3), 0) == 11 ? pFisica : pJuridica);
        c.setCodigoCedente(col(h, 32, 39).trimmed());
        c.setNome(col(h, 47, 76).trimmed());
        c.setCNPJCPF(documento);
        c.setAgencia(agencia);
        c.setAgenciaDigito(col(primeira, 22, 22).trimmed());
        c.setConta(conta);
        c.setContaDigito(col(primeira, 31, 31).trimmed());
    } else {
        // The file must belong to the configured beneficiary: its document, branch and account.
        ValidarDadosRetorno(agencia, conta, cpf ? documento.right(11) : documento);
    }
    // File date and file number come from header positions 95–100 and 101–107; the credit date is
    // read from the first detail only and is set once for the whole file.
    comp.setDataArquivo(DataRetorno(col(h, 95, 100)));
    comp.setNumeroArquivo(int(NumeroRetorno(col(h, 101, 107), 0)));
    comp.setDataCreditoLanc(DataRetorno(col(primeira, 111, 116)));

    // The title list is emptied first, so reading a second return replaces the titles of the first
    // instead of adding to them.
    comp.ListadeBoletos().Clear();
    // The first line is the header and the last is taken as the trailer, so only the lines in
    // between are read; with 5 lines, indices 1, 2 and 3.
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        // Only detail records, which start with 1, become titles; any other record type in between
        // is skipped.
        if (!l.startsWith(u'1')) continue;
        // Each line is read inside its own try block, so a bad field in one detail is passed to
        // falhaNaLinhaRetorno instead of leaving the loop directly.
        try {
            TRIRiTitulo& t = comp.CriarTituloNaLista();
            t.setSeuNumero(col(l, 38, 62));
            t.setNumeroDocumento(col(l, 117, 126));
            t.OcorrenciaOriginal().setTipo(CodOcorrenciaToTipo(int(NumeroRetorno(col(l, 109, 110), 0))));
            t.setDataOcorrencia(DataRetorno(col(l, 111, 116)));
            t.setVencimento(DataRetorno(col(l, 147, 152)));
            t.setValorDocumento(ValorRetornoConferido(l, 153, 165));
            t.setValorIOF(ValorRetornoConferido(l, 215, 227));
            t.setValorAbatimento(ValorRetornoConferido(l, 228, 240));
            t.setValorDesconto(ValorRetornoConferido(l, 241, 253));
            t.setValorMoraJuros(ValorRetornoConferido(l, 267, 279).toDouble());
            t.setValorOutrosCreditos(ValorRetornoConferido(l, 280, 292));
            t.setValorRecebido(ValorRetornoConferido(l, 254, 266));
            // The 11 positions 63–73 are reduced to their rightmost fpTamanhoMaximoNossoNum
            // characters; with a limit of 8, the first 3 are dropped.
            t.setNossoNumero(col(l, 63, 73).right(fpTamanhoMaximoNossoNum));
            t.setCarteira(col(l, 86, 88));
            t.setValorDespesaCobranca(ValorRetornoConferido(l, 182, 188));
            t.setValorOutrasDespesas(ValorRetornoConferido(l, 189, 201));
            // The credit date is set only when positions 176–181 are not all zeros, so a record
            // holding 000000 there leaves the title's credit date as it was.
            if (NumeroRetorno(col(l, 176, 181), 0) != 0) t.setDataCredito(DataRetorno(col(l, 176, 181)));
        } catch (const ERIRiBoletoException& e) {
            falhaNaLinhaRetorno(i + 1, e.mensagem());
        }
    }
}

// ---- Code tables ----

QString TRIRiBancoSicoob::TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) {
    // The occurrence type is turned into its code text, parsed as a number with 0 as the fallback,
    // and looked up in kOcorrencias; the type whose code is 06 finds "06-LIQUIDAÇÃO NORMAL".
    return TextoDoCodigo(kOcorrencias, int(NumeroRetorno(TipoOcorrenciaToCod(TipoOcorrencia), 0)));
}

// Reverses the movement codes written by the remittance detail; 1 and any code not listed give
// toRemessaRegistrar.
TRIRiTipoOcorrencia TRIRiBancoSicoob::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
    switch (CodOcorrencia) {
    case 2: return toRemessaBaixar;
    case 4: return toRemessaConcederAbatimento;
    case 5: return toRemessaCancelarAbatimento;
    case 6: return toRemessaAlterarVencimento;
    case 8: return toRemessaAlterarNumeroControle;
    case 9: return toRemessaProtestar;
    case 10: return toRemessaCancelarInstrucaoProtestoBaixa;
    case 11: return toRemessaDispensarJuros;
    case 12: return toRemessaAlterarDadosPagador;
    case 31: return toRemessaOutrasOcorrencias;
    case 34: return toRemessaBaixaporPagtoDiretoCedente;
    default: return toRemessaRegistrar;
    }
}

QString TRIRiBancoSicoob::CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo) {
    QString texto;
    // The occurrence type chooses the table: confirmations and rejections use the rejection
    // reasons, write-offs, settlements and wallet transfer use the settlement reasons, and fee
    // debits use the fee reasons.
    switch (TipoOcorrencia) {
    case toRetornoAlteracaoDadosRejeitados:
    case toRetornoInstrucaoRejeitada:
    case toRetornoRegistroConfirmado:
    case toRetornoRegistroRecusado: texto = TextoDoCodigo(kRejeicoes, CodMotivo); break;
    case toRetornoBaixaPorProtesto:
    case toRetornoBaixaSimples:
    case toRetornoLiquidado:
    case toRetornoLiquidadoAposBaixaOuNaoRegistro:
    case toRetornoTransferenciaCarteira: texto = TextoDoCodigo(kLiquidacoes, CodMotivo); break;
    case toRetornoDebitoTarifas: texto = TextoDoCodigo(kTarifas, CodMotivo); break;
    // Any other occurrence has no reason table and returns an empty text, without the fallback
    // below.
    default: return {};
    }
    // When the lookup in the chosen table gives empty text, OutrosMotivos describes the code
    // instead.
    return texto.isEmpty() ? OutrosMotivos(CodMotivo) : texto;
}

}  // namespace zc::boletos

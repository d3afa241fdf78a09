// Banco do Brasil return files (CNAB 240, and CNAB 400 with a 6- or 7-digit agreement) and the
// bank's occurrence and reason tables.

#include "boletos/component/layouts/BancoBrasil.h"

#include "boletos/component/Banco.h"
#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/layouts/RetornoCampos.h"
#include "boletos/component/layouts/TabelaMotivos.h"

#include <functional>

namespace zc::boletos {

namespace {

// Columns `de` to `ate` (1-based, inclusive) of a line.
QString col(const QString& linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

// An all-zero eight-digit field means the bank sent no date, so it becomes a null QDate instead of
// going through DataRetorno. For example, "00000000" gives QDate(), and any other value is parsed
// by DataRetorno.
QDate dataSeHouver(const QString& campo) {
    return campo == QLatin1String("00000000") ? QDate() : DataRetorno(campo);
}

// A reason of the return as a number: "A1" to "A9" are 101 to 109.
int numeroDoMotivo(const QString& motivo) {
    // Only a two-character code made of 'A' and a digit from 1 to 9 takes this path. For example,
    // "A4" gives 100 + 4 = 104, which is one of the keys 101 to 109 in kRecusa240. Any other code,
    // such as "07", is parsed by NumeroRetorno with 0 as its fallback argument.
    if (motivo.size() == 2 && motivo[0] == u'A' && motivo[1] >= u'1' && motivo[1] <= u'9')
        return 100 + (motivo[1].unicode() - u'0');
    return int(NumeroRetorno(motivo, 0));
}

// Restores the reading length of the slip number when a reader ends, whichever way it ends.
struct TamanhoNossoNumero {
    // Holds a reference to the layout, so a guard must not outlive the reader that creates it.
    TRIRiBancoClass& layout;
    // Always sets 10, whatever the width was before the reader changed it. It runs on a normal
    // return and also when an exception leaves the reader's scope.
    ~TamanhoNossoNumero() { layout.setTamanhoMaximoNossoNum(10); }
};

// ---- Reason texts ----

const MotivoTexto kLiquidacao240[] = {
    {1, "01-Por saldo"},
    {2, "02-Parcial"},
    {3, "03-No proprio banco"},
    {4, "04-Compensacao eletronica"},
    {5, "05-Compensacao convencional"},
    {6, "06-Por meio eletronico"},
    {7, "07-Apos feriado local"},
    {8, "08-Em cartorio"},
    {9, "09-Comandada banco"},
    {10, "10-Comandada cliente arquivo"},
    {11, "11-Comandada cliente on-line"},
    {12, "12-Decurso prazo - cliente"},
    {13, "13-Decurso prazo - banco"},
    {30, "30-Liquidação no Guichê de Caixa em cheque"},
    {99, "99-Liquidado por agendamento"},
};

// Looked up by CodMotivoRejeicaoToDescricao for the negativation-exclusion occurrences, in both
// the 240 and the 400 layouts.
const MotivoTexto kExclusaoNegativacao[] = {
    {1, "01-Exclusão cancelada"},
    {2, "02-Exclusão negativação aceita"},
    {3, "03-Exclusão negativação recusada - título não negativado"},
    {4, "04-Exclusão negativação recusada - título já excluído"},
    {5, "05-Exclusão negativação recusada - dados do sacado divergentes"},
    {6, "06-Exclusão negativação recusada - prazo expirado"},
    {7, "07-Exclusão negativação recusada - órgão negativador indisponível"},
    {8, "08-Exclusão negativação recusada - registro inexistente"},
    {15, "09-Exclusão negativação recusada - motivos diversos"},
};

// Shared by both layouts for the negativation-inclusion occurrences. The key is the numeric reason
// code read from the return line.
const MotivoTexto kInclusaoNegativacao[] = {
    {1, "01-Negativação aceita no BB"},
    {2, "02-Negativação recusada - título vencido há menos de 2 dias"},
    {3, "03-Negativação recusada - título vencido há mais de 5 anos"},
    {4, "04-Negativação recusada - CPF/CNPJ do sacado inválido"},
    {5, "05-Negativação recusada - endereço do sacado incompleto"},
    {6, "06-Negativação recusada - CEP do sacado inválido"},
    {7, "07-Negativação recusada - título já negativado"},
    {8, "08-Negativação recusada - título com instrução de protesto"},
    {9, "09-Negativação recusada - espécie de título não permitida"},
    {10, "10-Negativação recusada - valor do título inferior ao mínimo"},
    {11, "11-Negativação recusada - convênio sem contrato de negativação"},
    {12, "12-Negativação recusada - sacado é órgão público"},
    {13, "13-Negativação recusada - órgão negativador inválido"},
    {14, "14-Negativação recusada - título em cartório"},
    {15, "15-Negativação recusada - motivos diversos"},
};

// Used only in the 240 layout, for toRetornoDebitoTarifas (occurrence 28). The reason tells which
// tariff or fee was charged.
const MotivoTexto kTarifas240[] = {
    {1, "01-Tarifa de Extrato de Posição"},
    {2, "02-Tarifa de Manutenção de Título Vencido"},
    {3, "03-Tarifa de Sustação"},
    {4, "04-Tarifa de Protesto"},
    {5, "05-Tarifa de Outras Instruções"},
    {6, "06-Tarifa de Outras Ocorrências"},
    {7, "07-Tarifa de Envio de Duplicata ao Sacado"},
    {8, "08-Custas de Protesto"},
    {9, "09-Custas de Sustação de Protesto"},
    {10, "10-Custas do Cartório Distribuidor"},
    {11, "11-Custas de Edital"},
    {12, "12-Tarifa Sobre Devolução de Título Vencido"},
    {13, "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {14, "14-Tarifa Sobre Reapresentação Automática"},
    {15, "15-Tarifa Sobre Rateio de Crédito"},
    {16, "16-Tarifa Sobre Informações Via Fax"},
    {17, "17-Tarifa Sobre Prorrogação de Vencimento"},
    {18, "18-Tarifa Sobre Alteração de Abatimento/Desconto"},
    {19, "19-Tarifa Sobre Arquivo mensal (Em Ser)"},
    {20, "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
};

// Used for toRetornoRegistroRecusado in 240. The keys 101 to 109 are reachable only through
// numeroDoMotivo, which turns the codes "A1" to "A9" into those numbers.
const MotivoTexto kRecusa240[] = {
    {1, "01-Codigo do banco invalido"},
    {2, "02-Codigo do registro detalhe invalido"},
    {3, "03-Codigo do segmento invalido"},
    {4, "04-Codigo de movimento nao permitido para carteira"},
    {5, "05-Codigo de movimento invalido"},
    {6, "06-Tipo/numero de inscricao do cedente invalidos"},
    {7, "07-Agencia/Conta/DV invalido"},
    {8, "08-Nosso numero invalido"},
    {9, "09-Nosso numero duplicado"},
    {10, "10-Carteira invalida"},
    {11, "11-Forma de cadastramento do titulo invalido"},
    {12, "12-Tipo de documento invalido"},
    {13, "13-Identificacao da emissao do bloqueto invalida"},
    {14, "14-Identificacao da distribuicao do bloqueto invalida"},
    {15, "15-Caracteristicas da cobranca incompativeis"},
    {16, "16-Data de vencimento invalida"},
    {17, "17-Data de vencimento anterior a data de emissao"},
    {18, "18-Vencimento fora do prazo de operacao"},
    {19, "19-Titulo a cargo de bancos correspondentes com vencimento inferior a XX dias"},
    {20, "20-Valor do titulo invalido"},
    {21, "21-Especie do titulo invalida"},
    {22, "22-Especie nao permitida para a carteira"},
    {23, "23-Aceite invalido"},
    {24, "24-Data da emissao invalida"},
    {25, "25-Data da emissao posterior a data"},
    {26, "26-Codigo de juros de mora invalido"},
    {27, "27-Valor/Taxa de juros de mora invalido"},
    {28, "28-Codigo do desconto invalido"},
    {29, "29-Valor do desconto maior ou igual ao valor do titulo"},
    {30, "30-Desconto a conceder nao confere"},
    {31, "31-Concessao de desconto - ja existe desconto anterior"},
    {32, "32-Valor do IOF invalido"},
    {33, "33-Valor do abatimento invalido"},
    {34, "34-Valor do abatimento maior ou igual ao valor do titulo"},
    {35, "35-Abatimento a conceder nao confere"},
    {36, "36-Concessao de abatimento - ja existe abatimento anterior"},
    {37, "37-Codigo para protesto invalido"},
    {38, "38-Prazo para protesto invalido"},
    {39, "39-Pedido de protesto nao permitido para o titulo"},
    {40, "40-Titulo com ordem de protesto emitida"},
    {41, "41-Pedido de cancelamento/sustacao para titulos sem instrucao de protesto"},
    {42, "42-Codigo para baixa/devolucao invalido"},
    {43, "43-Prazo para baixa/devolucao invalido"},
    {44, "44-Codigo da moeda invalido"},
    {45, "45-Nome do sacado nao informado"},
    {46, "46-Tipo/numero de inscricao do sacado invalidos"},
    {47, "47-Endereco do sacado nao informado"},
    {48, "48-CEP invalido"},
    {49, "49-CEP sem praca de cobranca (nao localizado)"},
    {50, "50-CEP referente a um banco correspondente"},
    {51, "51-CEP incompativel com a unidade da federacao"},
    {52, "52-Unidade da federacao invalida"},
    {53, "53-Tipo/numero de inscricao do sacador/avalista invalidos"},
    {54, "54-Sacador/Avalista nao informado"},
    {55, "55-Nosso numero no banco correspondente nao informado"},
    {56, "56-Codigo do banco correspondente nao informado"},
    {57, "57-Codigo da multa invalido"},
    {58, "58-Data da multa invalida"},
    {59, "59-Valor/Percentual da multa invalido"},
    {60, "60-Movimento para titulo nao cadastrado"},
    {61, "61-Alteracao da agencia cobradora/dv invalida"},
    {62, "62-Tipo de impressao invalido"},
    {63, "63-Entrada para titulo ja cadastrado"},
    {64, "64-Numero da linha invalido"},
    {65, "65-Codigo do banco para debito invalido"},
    {66, "66-Agencia/conta/DV para debito invalido"},
    {67, "67-Dados para debito incompativel com a identificacao da emissao do bloqueto"},
    {88, "88-Arquivo em duplicidade"},
    {99, "99-Contrato inexistente"},
    {101, "Rejeição da alteração do número controle do participante"},
    {102, "Rejeição da alteração dos dados do Pagador"},
    {103, "Rejeição da alteração dos dados do Sacador/avalista"},
    {104, "Pagador DDA"},
    {105, "Registro Rejeitado – Título já Liquidado"},
    {106, "Código do Convenente Inválido ou Encerrado"},
    {107, "Título já se encontra na situação Pretendida"},
    {108, "Valor do Abatimento inválido para cancelamento"},
    {109, "Não autoriza pagamento parcial"},
};

// Consulted after the first 240 table for write-off and debit occurrences. When it has text for
// the code, that text replaces the first result.
const MotivoTexto kBaixa240[] = {
    {0, "00-Solicitada pelo cliente"},
    {14, "14-Protestado"},
    {15, "15-Título Excluído"},
    {18, "18-Por alteração de carteira"},
    {19, "19-Débito automático"},
    {31, "31-Liquidado anteriormente"},
    {32, "32-Habilitado em processo"},
    {33, "33-Incobrável por nosso intermédio"},
    {34, "34-Transferido para créditos em liquidação"},
    {46, "46-Por alteração da variação"},
    {47, "47-Por alteração da variação"},
    {51, "51-Acerto"},
    {90, "90-Baixa automática"},
};

// Entry reasons for toRetornoRegistroConfirmado in 240. A match here overrides any text from the
// first lookup.
const MotivoTexto kEntrada240[] = {
    {0, "00-Por meio magnético"},
    {11, "11-Por via convencional"},
    {16, "16-Por alteração do código do cedente"},
    {17, "17-Por alteração da variação"},
    {18, "18-Por alteração de carteira"},
};

// Liquidation reasons for the six liquidation-like occurrence types of the 400 layout, including
// toRetornoChequePendenteCompensacao.
const MotivoTexto kLiquidacao400[] = {
    {1, "01-Liquidação normal"},
    {2, "02-Liquidação parcial"},
    {3, "03-Liquidação por saldo"},
    {4, "04-Liquidação com cheque a compensar"},
    {5, "05-Liquidação de título sem registro (carteira 7 tipo 4)"},
    {7, "07-Liquidação na apresentação"},
    {9, "09-Liquidação em cartório"},
};

// Used in the 400 layout for toRetornoTipoCobrancaAlterado and toRetornoTituloPagoEmCheque.
const MotivoTexto kTipoCobranca400[] = {
    {0, "00-Transferência de título de cobrança simples para descontada ou vice-versa"},
    {52, "52-Reembolso de título vendor ou descontado"},
};

// Refusal reasons for toRetornoComandoRecusado (occurrence 03) in the 400 layout.
const MotivoTexto kRecusa400[] = {
    {1, "01-Identificação inválida"},
    {2, "02-Variação da carteira inválida"},
    {3, "03-Valor dos juros por um dia inválido"},
    {4, "04-Valor do desconto inválido"},
    {5, "05-Espécie de título inválida para carteira/variação"},
    {6, "06-Espécie de valor invariável inválido"},
    {7, "07-Prefixo da agência usuária inválido"},
    {8, "08-Valor do título/apólice inválido"},
    {9, "09-Data de vencimento inválida"},
    {10, "10-Fora do prazo/só admissível na carteira"},
    {11, "11-Inexistência de margem para desconto"},
    {12, "12-O banco não tem agência na praça do sacado"},
    {13, "13-Razões cadastrais"},
    {14, "14-Sacado interligado com o sacador (só admissível em cobrança simples - carteiras 11 e 17)"},
    {15, "15-Título sacado contra órgão do Poder Público (só admissível na carteira 11 e sem ordem de protesto)"},
    {16, "16-Título preenchido de forma irregular"},
    {17, "17-Título rasurado"},
    {18, "18-Endereço do sacado não localizado ou incompleto"},
    {19, "19-Código do cedente inválido"},
    {20, "20-Nome/endereço do cliente não informado (ECT)"},
    {21, "21-Carteira inválida"},
    {22, "22-Quantidade de valor variável inválida"},
    {23, "23-Faixa nosso número excedida"},
    {24, "24-Valor do abatimento inválido"},
    {25, "25-Novo número do título dado pelo cedente inválido (Seu número)"},
    {26, "26-Valor do IOF de seguro inválido"},
    {27, "27-Nome do sacado/cedente inválido"},
    {28, "28-Data do novo vencimento inválida"},
    {29, "29-Endereço não informado"},
    {30, "30-Registro de título já liquidado (carteira 17 tipo 4)"},
    {31, "31-Número do borderô inválido"},
    {32, "32-Nome da pessoa autorizada inválido"},
    {33, "33-Nosso número já existente"},
    {34, "34-Número da prestação do contrato inválido"},
    {35, "35-Percentual de desconto inválido"},
    {36, "36-Dias para fichamento de protesto inválido"},
    {37, "37-Data de emissão do título inválida"},
    {38, "38-Data do vencimento anterior à data da emissão do título"},
    {39, "39-Comando de alteração indevido para a carteira"},
    {40, "40-Tipo de moeda inválido"},
    {41, "41-Abatimento não permitido"},
    {42, "42-CEP/UF inválido/não compatíveis (ECT)"},
    {43, "43-Código de unidade variável incompatível com a data de emissão do título"},
    {44, "44-Dados para débito ao sacado inválidos"},
    {45, "45-Carteira/variação encerrada"},
    {46, "46-Convenio encerrado"},
    {47, "47-Título tem valor diverso do informado"},
    {48, "48-Motivo de baixa inválido para a carteira"},
    {49, "49-Abatimento a cancelar não consta do título"},
    {50, "50-Comando incompatível com a carteira"},
    {51, "51-Código do convenente inválido"},
    {52, "52-Abatimento igual ou maior que o valor do título"},
    {53, "53-Título já se encontra na situação pretendida"},
    {54, "54-Título fora do prazo admitido para a conta 1"},
    {55, "55-Novo vencimento fora dos limites da carteira"},
    {56, "56-Título não pertence ao convenente"},
    {57, "57-Variação incompatível com a carteira"},
    {58, "58-Impossível a transferência para a carteira indicada"},
    {59, "59-Título vencido em transferência para a carteira 51"},
    {60, "60-Título com prazo superior a 179 dias em transferência para carteira 51"},
    {61, "61-Título já foi fichado para protesto"},
    {62, "62-Alteração da situação de débito inválida para o código de responsabilidade"},
    {63, "63-DV do nosso número inválido"},
    {64, "64-Título não passível de débito/baixa - situação anormal"},
    {65, "65-Título com ordem de não protestar - não pode ser encaminhado a cartório"},
    {66, "66-Número do documento do sacado (CNPJ/CPF) inválido"},
    {67, "67-Título/carnê rejeitado"},
    {68, "68-Código/Data/Percentual de multa inválido"},
    {69, "69-Valor/Percentual de juros inválido"},
    {70, "70-Título já se encontra isento de juros"},
    {71, "71-Código de juros inválido"},
    {72, "72-Prefixo da agência cobradora inválido"},
    {73, "73–Numero do controle do participante inválido"},
    {74, "74–Cliente não cadastrado no CIOPE (Desconto/Vendor)"},
    {75, "75–Qtde. de dias do prazo limite p/ recebimento de título vencido inválido"},
    {76, "76–Titulo excluído automaticamente por decurso de prazo CIOPE (Desconto/Vendor)"},
    {77, "77–Titulo vencido transferido para a conta 1 – Carteira vinculada"},
    {80, "80-Nosso número inválido"},
    {81, "81-Data para concessão do desconto inválida"},
    {82, "82-CEP do sacado inválido"},
    {83, "83-Carteira/variação não localizada no cedente"},
    {84, "84-Título não localizado na existencia"},
    {99, "99-Outros motivos"},
};

// ---- Occurrence texts ----

const MotivoTexto kOcorrencias240[] = {
    {2, "02 – Entrada confirmada"},
    {3, "03 – Entrada Rejeitada"},
    {4, "04 – Transferência de Carteira/Entrada"},
    {5, "05 – Transferência de Carteira/Baixa"},
    {6, "06 – Liquidação"},
    {9, "09 – Baixa"},
    {11, "11 – Títulos em Carteira (em ser)"},
    {12, "12 – Confirmação Recebimento Instrução de Abatimento"},
    {13, "13 – Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, "14 – Confirmação Recebimento Instrução Alteração de Vencimento"},
    {15, "15 – Franco de Pagamento"},
    {17, "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {19, "19 – Confirmação Recebimento Instrução de Protesto"},
    {20, "20 – Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, "23 – Remessa a Cartório"},
    {24, "24 – Retirada de Cartório e Manutenção em Carteira"},
    {25, "25 – Protestado e Baixado"},
    {26, "26 – Instrução Rejeitada"},
    {27, "27 – Confirmação do Pedido de Alteração de Outros Dados"},
    {28, "28 – Débito de Tarifas/Custas"},
    {29, "29 – Ocorrências do Sacado"},
    {30, "30 – Alteração de Dados Rejeitada"},
    {44, "44 – Título pago com cheque devolvido"},
    {50, "50 – Título pago com cheque pendente de compensação"},
    {85, "85 – Inclusão de Negativação"},
    {86, "86 – Exclusão de Negativação"},
};

// Chosen by TipoOcorrenciaToDescricao whenever the remittance layout is not c240. It is keyed by
// the numeric occurrence code.
const MotivoTexto kOcorrencias400[] = {
    {2, "02-Confirmação de Entrada de Título"},
    {3, "03-Comando recusado"},
    {5, "05-Liquidado sem registro"},
    {6, "06-Liquidação Normal"},
    {7, "07-Liquidação por Conta"},
    {8, "08-Liquidação por Saldo"},
    {9, "09-Baixa de Título"},
    {10, "10-Baixa Solicitada"},
    {11, "11-Titulos em Ser"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Alteração de Vencimento do Titulo"},
    {15, "15-Liquidação em Cartório"},
    {16, "16-Confirmação de alteração de juros de mora"},
    {17, "17-Liquidação Após Baixa ou Liquidação de Título Não Registrado"},
    {19, "19-Confirmação de recebimento de instruções para protesto"},
    {20, "20-Débito em Conta"},
    {21, "21-Alteração do Nome do Sacado"},
    {22, "22-Alteração do Endereço do Sacado"},
    {23, "23-Indicação de encaminhamento a cartório"},
    {24, "24-Sustar Protesto"},
    {25, "25-Dispensar Juros"},
    {26, "26-Alteração do número do título dado pelo Cedente (Seu número) - 10 e 15 posições"},
    {28, "28-Manutenção de titulo vencido"},
    {31, "31-Conceder desconto"},
    {32, "32-Não conceder desconto"},
    {33, "33-Retificar desconto"},
    {34, "34-Alterar data para desconto"},
    {35, "35-Cobrar multa"},
    {36, "36-Dispensar multa"},
    {37, "37-Dispensar indexador"},
    {38, "38-Dispensar prazo limite para recebimento"},
    {39, "39-Alterar prazo limite para recebimento"},
    {41, "41-Alteração do número do controle do participante (25 posições)"},
    {44, "44-Título pago com cheque devolvido"},
    {46, "46-Título pago com cheque, aguardando compensação"},
    {72, "72-Alteração de tipo de cobrança"},
    {85, "85 – Inclusão de Negativação"},
    {86, "86 – Exclusão de Negativação"},
    {96, "96-Despesas de Protesto"},
    {97, "97-Despesas de Sustação de Protesto"},
    {98, "98-Débito de Custas Antecipadas"},
};

}  // namespace

// ---- CNAB 240 ----

QString TRIRiBancoBrasil::LerNossoNumeroRetorno240(const QString& convenio, const QString&, const QString& linha) {
    // The slip number's columns depend on the length of the agreement; the portfolio argument is
    // not used. A 6-digit agreement whose columns 38–57 hold 17 non-blank characters reads 38–54.
    // Otherwise the ranges are: up to 4 digits, 42–48 (7 chars); 5 or 6 digits, 44–48 (5 chars); 7
    // digits, 45–54 (10 chars); longer, the whole 38–57 (20 chars).
    const qsizetype l = convenio.size();
    // This test must come before the l <= 6 test. Placed after it, every 6-digit agreement would
    // take columns 44–48 and a 17-character slip would be cut.
    if (l == 6 && col(linha, 38, 57).trimmed().size() == 17) return col(linha, 38, 54);
    // An empty agreement also lands here, since its size 0 is at most 4.
    if (l <= 4) return col(linha, 42, 48);
    if (l <= 6) return col(linha, 44, 48);
    if (l == 7) return col(linha, 45, 54);
    return col(linha, 38, 57);
}

void TRIRiBancoBrasil::LerRetorno240(const QStringList& ARetorno) {
    // The empty check short-circuits before ARetorno[0] is indexed. The first three header
    // characters must parse to the bank number fpNumero; the fallback -1 keeps a non-numeric
    // header from matching.
    if (ARetorno.isEmpty() || NumeroRetorno(ARetorno[0].left(3), -1) != fpNumero) retornoDeOutroBanco();
    // Called with the width 240 before any column of any line is read.
    ConferirLinhasRetorno(ARetorno, 240);
    TRIRiBoleto& comp = boleto();
    TRIRiCedente& c = cedente();
    const QString& h = ARetorno[0];
    // Header column 18 is the inscription type. "1" takes the 11 characters in columns 22–32; any
    // other value takes the 14 characters in columns 19–32.
    const bool cpf = col(h, 18, 18) == QLatin1String("1");
    const QString nome = col(h, 73, 102).trimmed();
    const QString documento = digitosDe(cpf ? col(h, 22, 32) : col(h, 19, 32)).toQString();
    // The nine-character agreement field has its leading '0' characters removed first and is
    // trimmed after. For example, "001234567" becomes "1234567", and "0001234  " becomes "1234". A
    // field that starts with a space keeps its zeros, because the loop stops at the first
    // character that is not '0'.
    QString convenio = col(h, 33, 41);
    while (convenio.startsWith(u'0')) convenio.remove(0, 1);
    convenio = convenio.trimmed();

    // Only the document is passed; the agency and the account go as empty strings.
    ValidarDadosRetorno(QString(), QString(), documento);
    // The file date is read from header columns 144–151, and the file sequence from 158–163 with 0
    // as the fallback.
    comp.setDataArquivo(DataRetorno(col(h, 144, 151)));
    comp.setNumeroArquivo(int(NumeroRetorno(col(h, 158, 163), 0)));
    // The beneficiary is overwritten only when LeCedenteRetorno is set. Otherwise the configured
    // beneficiary stays, and its configured Convenio is the one used for the slip numbers below.
    if (comp.LeCedenteRetorno()) {
        c.setTipoInscricao(cpf ? pFisica : pJuridica);
        c.setNome(nome);
        c.setCNPJCPF(documento);
        c.setConvenio(convenio);
        c.setAgencia(col(h, 53, 57).trimmed());
        c.setAgenciaDigito(col(h, 58, 58).trimmed());
        c.setConta(col(h, 59, 70).trimmed());
        c.setContaDigito(col(h, 71, 71).trimmed());
    }

    // The list is emptied first so titles from a previous read do not mix with this file's titles.
    comp.ListadeBoletos().Clear();
    // The guard is created before the width is raised, so the width returns to 10 on every exit
    // after this point, exceptions included.
    TamanhoNossoNumero restaurar{*this};
    // 20 is the widest slip this reader can take: columns 38–57.
    fpTamanhoMaximoNossoNum = 20;
    // Points at the title made by the latest T segment, so the U segments that follow fill that
    // title. A U segment that comes before any T is skipped because the pointer is still null.
    TRIRiTitulo* atual = nullptr;
    // Starts at 1 and stops before the last line, so the header and the last line are never read
    // as details. For 5 lines, i runs over 1, 2 and 3.
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        // Only records with type "3" in column 8 are details; every other record type is skipped.
        if (col(l, 8, 8) != QLatin1String("3")) continue;
        const QString segmento = col(l, 14, 14);
        try {
            if (segmento == QLatin1String("T")) {
                TRIRiTitulo& t = comp.CriarTituloNaLista();
                atual = &t;
                t.setSeuNumero(col(l, 106, 130));
                t.setNumeroDocumento(col(l, 59, 73));
                t.setCarteira(col(l, 58, 58));
                // The due date is set only when the field is not all zeros, so an empty date
                // leaves the title's own value unchanged.
                if (col(l, 74, 81) != QLatin1String("00000000")) t.setVencimento(DataRetorno(col(l, 74, 81)));
                t.setValorDocumento(ValorRetorno(col(l, 82, 96)));
                // Uses the beneficiary's current Convenio. This is either the one just read from
                // the header or the configured one, so the slip width follows that value.
                t.setNossoNumero(LerNossoNumeroRetorno240(c.Convenio(), t.Carteira(), l));
                t.setValorDespesaCobranca(ValorRetorno(col(l, 199, 213)));
                // The occurrence code in columns 16–17 is mapped by CodOcorrenciaToTipo. That
                // mapping branches on boleto().LayoutRemessa(), not on the file being read, so the
                // 240 codes apply only when that layout is c240.
                t.OcorrenciaOriginal().setTipo(CodOcorrenciaToTipo(int(NumeroRetorno(col(l, 16, 17), 0))));
                // Up to five two-character reasons start at offset 213 (columns 214–223), and
                // blank pairs are skipped. Each raw code and its text are appended together, so
                // the two lists stay aligned by index. For example, "A1" on a refused entry
                // becomes 101, whose text is "Rejeição da alteração do número controle do
                // participante".
                for (int k = 0; k < 5; ++k) {
                    const QString motivo = l.mid(213 + 2 * k, 2);
                    if (motivo.trimmed().isEmpty()) continue;
                    t.MotivoRejeicaoComando() << motivo;
                    t.DescricaoMotivoRejeicaoComando()
                        << CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal().Tipo(), numeroDoMotivo(motivo));
                }
            } else if (segmento == QLatin1String("U") && atual) {
                // Fills the money values and dates of the title created by the preceding T
                // segment.
                TRIRiTitulo& t = *atual;
                t.setCodigoLiquidacao(col(l, 16, 17));
                t.setValorMoraJuros(ValorRetorno(col(l, 18, 32)).toDouble());
                t.setValorDesconto(ValorRetorno(col(l, 33, 47)));
                t.setValorAbatimento(ValorRetorno(col(l, 48, 62)));
                t.setValorIOF(ValorRetorno(col(l, 63, 77)));
                t.setValorPago(ValorRetorno(col(l, 78, 92)));
                t.setValorRecebido(ValorRetorno(col(l, 93, 107)));
                t.setValorOutrasDespesas(ValorRetorno(col(l, 108, 122)));
                t.setValorOutrosCreditos(ValorRetorno(col(l, 123, 137)));
                // Zero-filled dates become null QDates through dataSeHouver, not parsed dates.
                t.setDataOcorrencia(dataSeHouver(col(l, 138, 145)));
                t.setDataCredito(dataSeHouver(col(l, 146, 153)));
            }
        } catch (const ERIRiBoletoException& e) {
            // Reports the 1-based file line, i + 1. A title already added by a failing T segment
            // stays in the list with the fields set before the error, and atual still points at
            // it.
            falhaNaLinhaRetorno(i + 1, e.mensagem());
        }
    }
}

// ---- CNAB 400 ----

void TRIRiBancoBrasil::LerRetorno400(const QStringList& ARetorno) {
    // In the 400 layout the bank number sits in header columns 77–79, not at the start of the
    // line.
    if (ARetorno.isEmpty() || NumeroRetorno(col(ARetorno[0], 77, 79), -1) != fpNumero) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 400);
    TRIRiCedente& c = cedente();
    // The agreement is taken from the header only when LeCedenteRetorno is set; otherwise the
    // configured Convenio decides which reader runs.
    if (boleto().LeCedenteRetorno()) {
        const QString& h = ARetorno[0];
        const QString seis = col(h, 41, 46).trimmed();
        // The six-character field 41–46 wins when it parses to a nonzero number. Otherwise columns
        // 150–156 are used. For example, "000000" parses to 0, so a header with "1234567" in
        // 150–156 stores "1234567".
        c.setConvenio(NumeroRetorno(seis, 0) != 0 ? seis : col(h, 150, 156).trimmed());
    }
    // An agreement shorter than 7 characters after trimming goes to the 6-digit reader; 7 or more
    // go to the 7-digit reader. For example, "123456" goes to Convenio6 and "1234567" goes to
    // Convenio7.
    if (c.Convenio().trimmed().size() < 7)
        LerRetorno400Convenio6(ARetorno);
    else
        LerRetorno400Convenio7(ARetorno);
}

namespace {

// What the two CNAB 400 readers do differently.
struct Leitor400 {
    // When false, only type-1 details are read, and the columns and reason rules of the 6-digit
    // agreement apply.
    bool convenio7;  // the second reader: type-7 details and the 7-digit agreement
};

}  // namespace

// Reader shared by both CNAB 400 variants, with the differences taken from leitor. Failures on a
// detail line go back to the layout through the falha callback, along with the 1-based line
// number.
static void lerRetorno400BB(TRIRiBancoBrasil& layout, TRIRiBoleto& comp, TRIRiCedente& c,
                            const QStringList& ARetorno, const Leitor400& leitor,
                            const std::function<void(qsizetype, const QString&)>& falha) {
    // All header fields are cut before validation, so the beneficiary update below uses exactly
    // the validated agency.
    const QString& h = ARetorno[0];
    const QString nome = col(h, 47, 76).trimmed();
    const QString agencia = col(h, 27, 30).trimmed();
    const QString conta = col(h, 32, 39).trimmed();
    const QString agenciaDigito = col(h, 31, 31);
    const QString contaDigito = col(h, 40, 40);
    // The agreement comes from columns 150–156 for the 7-digit reader and from 41–46 otherwise,
    // untrimmed in both cases.
    const QString convenio = leitor.convenio7 ? col(h, 150, 156) : col(h, 41, 46);

    // The file zero-fills the account to 8 positions; the beneficiary's may be stored without them.
    QString contaSemZeros = conta;
    while (contaSemZeros.size() > 1 && contaSemZeros.startsWith(u'0')) contaSemZeros.remove(0, 1);
    // Validation gets the account without leading zeros, and no document. For example, "00012345"
    // becomes "12345". An all-zero "00000000" becomes "0", because the loop always leaves one
    // character.
    layout.ValidarDadosRetorno(agencia, contaSemZeros);
    // The sequence is read from 101–107 with 0 as the fallback, and the date from the six digits
    // in 95–100.
    comp.setNumeroArquivo(int(NumeroRetorno(col(h, 101, 107), 0)));
    comp.setDataArquivo(DataRetorno(col(h, 95, 100)));
    if (comp.LeCedenteRetorno()) {
        c.setNome(nome);
        c.setAgencia(agencia);
        c.setAgenciaDigito(agenciaDigito);
        // The stored account keeps the zero-filled form from the file, not the stripped form used
        // for validation.
        c.setConta(conta);
        c.setContaDigito(contaDigito);
        // The same agreement value is written both as the beneficiary code and as the Convenio.
        c.setCodigoCedente(convenio);
        c.setConvenio(convenio);
    }

    // Titles from an earlier read are dropped before the details are read.
    comp.ListadeBoletos().Clear();
    // As in CNAB 240, index 0 (the header) and the last line are not read as details.
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        // An empty line gives a null QChar here instead of being indexed, so it fails the type
        // test and is skipped.
        const QChar tipo = l.isEmpty() ? QChar() : l[0];
        // Type '1' details are read by both readers. Type '7' details are read only when
        // leitor.convenio7 is set.
        if (tipo != u'1' && !(leitor.convenio7 && tipo == u'7')) continue;
        try {
            TRIRiTitulo& t = comp.CriarTituloNaLista();
            // The 7-digit layout shifts this field one column right: columns 39–63 instead of
            // 38–62.
            t.setSeuNumero(leitor.convenio7 ? col(l, 39, 63) : col(l, 38, 62));
            t.setNumeroDocumento(col(l, 117, 126));
            // The occurrence code in columns 109–110 is parsed with 0 as the fallback. It decides
            // the liquidation and reason branches below.
            const int codigo = int(NumeroRetorno(col(l, 109, 110), 0));
            t.OcorrenciaOriginal().setTipo(layout.CodOcorrenciaToTipo(codigo));
            // Codes 5 to 8, 15 and 46 count as liquidations. The 7-digit reader keeps the raw
            // field, e.g. "07"; the 6-digit reader stores the number, e.g. "7". The description
            // goes from type to code and back: in the 400 layout, 7 gives
            // toRetornoLiquidadoPorConta, then "07", then "07-Liquidação por Conta".
            if ((codigo >= 5 && codigo <= 8) || codigo == 15 || codigo == 46) {
                t.setCodigoLiquidacao(leitor.convenio7 ? col(l, 109, 110) : QString::number(codigo));
                t.setCodigoLiquidacaoDescricao(layout.TipoOcorrenciaToDescricao(t.OcorrenciaOriginal().Tipo()));
            }
            // Reasons are read for codes 2 to 10 in both readers. Codes 85 and above are read only
            // by the 6-digit reader.
            if ((codigo >= 2 && codigo <= 10) || (!leitor.convenio7 && codigo >= 85)) {
                // The reason sits in columns 87–88 for the 7-digit reader and in 81–82 for the
                // 6-digit reader.
                const QString motivo = leitor.convenio7 ? col(l, 87, 88) : col(l, 81, 82);
                // A negative result marks a code that did not parse. The 6-digit reader throws,
                // and the catch below turns that into a line failure. The 7-digit reader keeps the
                // raw text and looks the description up with code 0; for example, "AB" is stored
                // as "AB" with the text for 0.
                const qint64 n = NumeroRetorno(motivo, -1);
                if (n < 0 && !leitor.convenio7)
                    throw ERIRiBoletoException(QStringLiteral("motivo de rejeição \"%1\" não é numérico.").arg(motivo));
                t.MotivoRejeicaoComando() << motivo;
                t.DescricaoMotivoRejeicaoComando()
                    << layout.CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal().Tipo(), int(n < 0 ? 0 : n));
            }
            // Dates in this layout are six-digit fields, and values are 13-digit fields, all
            // parsed by the shared helpers.
            t.setDataOcorrencia(DataRetorno(col(l, 111, 116)));
            t.setVencimento(DataRetorno(col(l, 147, 152)));
            t.setValorDocumento(ValorRetorno(col(l, 153, 165)));
            t.setValorIOF(ValorRetorno(col(l, 215, 227)));
            t.setValorAbatimento(ValorRetorno(col(l, 228, 240)));
            t.setValorDesconto(ValorRetorno(col(l, 241, 253)));
            t.setValorRecebido(ValorRetorno(col(l, 254, 266)));
            t.setValorMoraJuros(ValorRetorno(col(l, 267, 279)).toDouble());
            t.setValorOutrosCreditos(ValorRetorno(col(l, 280, 292)));
            // The portfolio must be set before the slip number, because
            // CalcularTamMaximoNossoNumero reads it through t.Carteira().
            t.setCarteira(col(l, 107, 108));
            if (leitor.convenio7)
                t.setNossoNumero(col(l, 71, 80));
            else
                t.setNossoNumero(layout.CalcularTamMaximoNossoNumero(t.Carteira(), {}) == 11 ? col(l, 63, 73)
                                                                                                : col(l, 69, 73));
            // Only seven columns, 182–188, hold the collection fee, while the other values span
            // 13.
            t.setValorDespesaCobranca(ValorRetorno(col(l, 182, 188)));
            t.setValorOutrasDespesas(ValorRetorno(col(l, 189, 201)));
            // The credit date is set only when columns 176–181 parse to a nonzero number.
            // Otherwise the title keeps its default.
            if (NumeroRetorno(col(l, 176, 181), 0) != 0) t.setDataCredito(DataRetorno(col(l, 176, 181)));
        } catch (const ERIRiBoletoException& e) {
            // Reports the 1-based file line, i + 1. The title created before the error stays in
            // the list.
            falha(i + 1, e.mensagem());
        }
    }
}

void TRIRiBancoBrasil::LerRetorno400Convenio6(const QStringList& ARetorno) {
    // Repeats the bank and width checks that LerRetorno400 makes, so a direct call gets the same
    // checks.
    if (ARetorno.isEmpty() || NumeroRetorno(col(ARetorno[0], 77, 79), -1) != fpNumero) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 400);
    // The guard comes before the width change, so the width is back at 10 after the read, whatever
    // way it ends.
    TamanhoNossoNumero restaurar{*this};
    // 11 matches the widest slip this reader cuts: columns 63–73.
    fpTamanhoMaximoNossoNum = 11;
    lerRetorno400BB(*this, boleto(), cedente(), ARetorno, {false},
                    [this](qsizetype linha, const QString& m) { falhaNaLinhaRetorno(linha, m); });
}

void TRIRiBancoBrasil::LerRetorno400Convenio7(const QStringList& ARetorno) {
    // Same checks as the 6-digit reader, repeated for a direct call.
    if (ARetorno.isEmpty() || NumeroRetorno(col(ARetorno[0], 77, 79), -1) != fpNumero) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 400);
    TamanhoNossoNumero restaurar{*this};
    // 20 is set for the 7-digit reader, although the slip field it cuts (71–80) is 10 characters.
    fpTamanhoMaximoNossoNum = 20;
    lerRetorno400BB(*this, boleto(), cedente(), ARetorno, {true},
                    [this](qsizetype linha, const QString& m) { falhaNaLinhaRetorno(linha, m); });
}

// ---- Code tables ----

TRIRiTipoOcorrencia TRIRiBancoBrasil::CodOcorrenciaToTipo(int CodOcorrencia) {
    // The layout-specific codes are tried first, then the shared switch below. For example, 3
    // becomes toRetornoRegistroRecusado in 240 and toRetornoComandoRecusado otherwise. 23 becomes
    // toRetornoEncaminhadoACartorio in 400, but in 240 it falls to toRetornoEntradaEmCartorio. The
    // branch follows LayoutRemessa, not the file being read.
    if (boleto().LayoutRemessa() == c240) {
        switch (CodOcorrencia) {
        case 3: return toRetornoRegistroRecusado;
        case 4: return toRetornoTransferenciaCarteiraEntrada;
        case 5: return toRetornoTransferenciaCarteiraBaixa;
        case 15: return toRetornoBaixadoFrancoPagamento;
        case 17: return toRetornoLiquidadoSemRegistro;
        case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
        case 24: return toRetornoRetiradoDeCartorio;
        case 25: return toRetornoBaixaPorProtesto;
        case 26: return toRetornoInstrucaoRejeitada;
        case 27: return toRetornoAlteracaoUsoCedente;
        case 28: return toRetornoDebitoTarifas;
        case 29: return toRetornoOcorrenciasDoSacado;
        case 30: return toRetornoAlteracaoDadosRejeitados;
        case 50: return toRetornoChequePendenteCompensacao;
        case 85: return toRetornoInclusaoNegativacao;
        case 86: return toRetornoExclusaoNegativacao;
        default: break;
        }
    } else {
        switch (CodOcorrencia) {
        case 3: return toRetornoComandoRecusado;
        case 5: return toRetornoLiquidadoSemRegistro;
        case 7: return toRetornoLiquidadoPorConta;
        case 8: return toRetornoLiquidadoSaldoRestante;
        case 10: return toRetornoBaixaSolicitada;
        case 15: return toRetornoLiquidadoEmCartorio;
        case 16: return toRetornoConfirmacaoAlteracaoJurosMora;
        case 17: return toRetornoLiquidadoAposBaixaOuNaoRegistro;
        case 20: return toRetornoDebitoEmConta;
        case 21: return toRetornoRecebimentoInstrucaoAlterarNomeSacado;
        case 22: return toRetornoRecebimentoInstrucaoAlterarEnderecoSacado;
        case 23: return toRetornoEncaminhadoACartorio;
        case 24: return toRetornoProtestoSustado;
        case 25: return toRetornoJurosDispensados;
        case 28: return toRetornoManutencaoTituloVencido;
        case 31: return toRetornoDescontoConcedido;
        case 32: return toRetornoDescontoCancelado;
        case 33: return toRetornoDescontoRetificado;
        case 34: return toRetornoAlterarDataDesconto;
        case 35: return toRetornoRecebimentoInstrucaoAlterarJuros;
        case 36: return toRetornoRecebimentoInstrucaoDispensarJuros;
        case 37: return toRetornoDispensarIndexador;
        case 38: return toRetornoDispensarPrazoLimiteRecebimento;
        case 39: return toRetornoAlterarPrazoLimiteRecebimento;
        case 41: return toRetornoAcertoControleParticipante;
        case 46: return toRetornoChequePendenteCompensacao;
        case 72: return toRetornoTipoCobrancaAlterado;
        case 85: return toRetornoInclusaoNegativacao;
        case 86: return toRetornoExclusaoNegativacao;
        case 96: return toRetornoDespesasProtesto;
        case 97: return toRetornoDespesasSustacaoProtesto;
        case 98: return toRetornoDebitoCustasAntecipadas;
        default: break;
        }
    }
    // Codes shared by both layouts. Any code not matched above or here, such as 99, becomes
    // toRetornoOutrasOcorrencias.
    switch (CodOcorrencia) {
    case 2: return toRetornoRegistroConfirmado;
    case 6: return toRetornoLiquidado;
    case 9: return toRetornoBaixaAutomatica;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 23: return toRetornoEntradaEmCartorio;
    case 44: return toRetornoChequeDevolvido;
    default: return toRetornoOutrasOcorrencias;
    }
}

// Reverse of CodOcorrenciaToTipo. A null codigo means the layout switch had no match, and the
// shared switch decides. For example, toRetornoEncaminhadoACartorio gives "23" outside 240. Any
// type matched nowhere gives "02".
QString TRIRiBancoBrasil::TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) {
    const char* codigo = nullptr;
    if (boleto().LayoutRemessa() == c240) {
        switch (TipoOcorrencia) {
        case toRetornoAlteracaoDadosRejeitados: codigo = "30"; break;
        case toRetornoAlteracaoUsoCedente: codigo = "27"; break;
        case toRetornoBaixaAutomatica: codigo = "09"; break;
        case toRetornoBaixadoFrancoPagamento: codigo = "15"; break;
        case toRetornoBaixaPorProtesto: codigo = "25"; break;
        case toRetornoChequePendenteCompensacao: codigo = "50"; break;
        case toRetornoDebitoTarifas: codigo = "28"; break;
        case toRetornoInstrucaoRejeitada: codigo = "26"; break;
        case toRetornoLiquidadoSemRegistro: codigo = "17"; break;
        case toRetornoOcorrenciasDoSacado: codigo = "29"; break;
        case toRetornoRecebimentoInstrucaoSustarProtesto: codigo = "20"; break;
        case toRetornoRegistroRecusado: codigo = "03"; break;
        case toRetornoRetiradoDeCartorio: codigo = "24"; break;
        case toRetornoTransferenciaCarteiraBaixa: codigo = "05"; break;
        case toRetornoTransferenciaCarteiraEntrada: codigo = "04"; break;
        case toRetornoInclusaoNegativacao: codigo = "85"; break;
        case toRetornoExclusaoNegativacao: codigo = "86"; break;
        default: break;
        }
    } else {
        switch (TipoOcorrencia) {
        case toRetornoAcertoControleParticipante: codigo = "41"; break;
        case toRetornoAlterarDataDesconto: codigo = "34"; break;
        case toRetornoAlterarPrazoLimiteRecebimento: codigo = "39"; break;
        case toRetornoBaixaSolicitada: codigo = "10"; break;
        case toRetornoComandoRecusado: codigo = "03"; break;
        case toRetornoConfirmacaoAlteracaoJurosMora: codigo = "16"; break;
        case toRetornoDebitoCustasAntecipadas: codigo = "98"; break;
        case toRetornoDebitoEmConta: codigo = "20"; break;
        case toRetornoDescontoCancelado: codigo = "32"; break;
        case toRetornoDescontoConcedido: codigo = "31"; break;
        case toRetornoDescontoRetificado: codigo = "33"; break;
        case toRetornoDespesasProtesto: codigo = "96"; break;
        case toRetornoDespesasSustacaoProtesto: codigo = "97"; break;
        case toRetornoDispensarIndexador: codigo = "37"; break;
        case toRetornoDispensarPrazoLimiteRecebimento: codigo = "38"; break;
        case toRetornoEncaminhadoACartorio: codigo = "23"; break;
        case toRetornoEnderecoSacadoAlterado: codigo = "22"; break;
        case toRetornoJurosDispensados: codigo = "25"; break;
        case toRetornoLiquidadoEmCartorio: codigo = "15"; break;
        case toRetornoLiquidadoPorConta: codigo = "07"; break;
        case toRetornoLiquidadoSaldoRestante: codigo = "08"; break;
        case toRetornoLiquidadoSemRegistro: codigo = "05"; break;
        case toRetornoManutencaoTituloVencido: codigo = "28"; break;
        case toRetornoNomeSacadoAlterado: codigo = "21"; break;
        case toRetornoProtestoSustado: codigo = "24"; break;
        case toRetornoRecebimentoInstrucaoAlterarJuros: codigo = "35"; break;
        case toRetornoRecebimentoInstrucaoDispensarJuros: codigo = "36"; break;
        case toRetornoTipoCobrancaAlterado: codigo = "72"; break;
        case toRetornoTituloPagoEmCheque: codigo = "46"; break;
        case toRetornoInclusaoNegativacao: codigo = "85"; break;
        case toRetornoExclusaoNegativacao: codigo = "86"; break;
        default: break;
        }
    }
    // The layout-specific code is returned first, so a type listed in both places takes its layout
    // code. For example, toRetornoBaixaAutomatica gives "09" either way.
    if (codigo) return QString::fromLatin1(codigo);
    switch (TipoOcorrencia) {
    case toRetornoAbatimentoCancelado: return QStringLiteral("13");
    case toRetornoAbatimentoConcedido: return QStringLiteral("12");
    case toRetornoBaixaAutomatica: return QStringLiteral("09");
    case toRetornoChequeDevolvido: return QStringLiteral("44");
    case toRetornoEntradaEmCartorio: return QStringLiteral("23");
    case toRetornoLiquidado: return QStringLiteral("06");
    case toRetornoRecebimentoInstrucaoProtestar: return QStringLiteral("19");
    case toRetornoTituloEmSer: return QStringLiteral("11");
    case toRetornoVencimentoAlterado: return QStringLiteral("14");
    default: return QStringLiteral("02");
    }
}

// The description goes through the two-digit code: toRetornoLiquidado gives "06", then 6, then "06
// – Liquidação" in 240 or "06-Liquidação Normal" in 400.
QString TRIRiBancoBrasil::TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) {
    const int codigo = TipoOcorrenciaToCod(TipoOcorrencia).toInt();
    return boleto().LayoutRemessa() == c240 ? TextoDoCodigo(kOcorrencias240, codigo)
                                            : TextoDoCodigo(kOcorrencias400, codigo);
}

// The occurrence type picks the table, and the reason code picks the text. Any case left empty
// ends in OutrosMotivos.
QString TRIRiBancoBrasil::CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo) {
    QString texto;
    if (boleto().LayoutRemessa() == c240) {
        switch (TipoOcorrencia) {
        case toRetornoBaixaAutomatica:
        case toRetornoLiquidado:
        case toRetornoLiquidadoSemRegistro: texto = TextoDoCodigo(kLiquidacao240, CodMotivo); break;
        case toRetornoConfirmacaoPedidoExclNegativacao:
        case toRetornoExclusaoNegativacao: texto = TextoDoCodigo(kExclusaoNegativacao, CodMotivo); break;
        case toRetornoConfirmacaoRecebPedidoNegativacao:
        case toRetornoInclusaoNegativacao: texto = TextoDoCodigo(kInclusaoNegativacao, CodMotivo); break;
        case toRetornoDebitoTarifas: texto = TextoDoCodigo(kTarifas240, CodMotivo); break;
        case toRetornoRegistroRecusado: texto = TextoDoCodigo(kRecusa240, CodMotivo); break;
        default: break;
        }
        // Write-off and entry reasons share codes with the groups above and take precedence.
        QString segunda;
        // A second 240 lookup for write-off, debit and entry types. Only a non-empty result
        // replaces the first text.
        switch (TipoOcorrencia) {
        case toRetornoBaixaAutomatica:
        case toRetornoBaixaSolicitada:
        case toRetornoDebitoEmConta: segunda = TextoDoCodigo(kBaixa240, CodMotivo); break;
        case toRetornoRegistroConfirmado: segunda = TextoDoCodigo(kEntrada240, CodMotivo); break;
        default: break;
        }
        // With toRetornoBaixaAutomatica and code 18, kLiquidacao240 has no entry, but kBaixa240
        // gives "18-Por alteração de carteira", and that text is kept. With code 13, kBaixa240 has
        // no entry, so the liquidation text "13-Decurso prazo - banco" stays.
        if (!segunda.isEmpty()) texto = segunda;
    } else {
        switch (TipoOcorrencia) {
        case toRetornoChequePendenteCompensacao:
        case toRetornoLiquidado:
        case toRetornoLiquidadoEmCartorio:
        case toRetornoLiquidadoPorConta:
        case toRetornoLiquidadoSaldoRestante:
        case toRetornoLiquidadoSemRegistro: texto = TextoDoCodigo(kLiquidacao400, CodMotivo); break;
        case toRetornoComandoRecusado: texto = TextoDoCodigo(kRecusa400, CodMotivo); break;
        case toRetornoConfirmacaoPedidoExclNegativacao:
        case toRetornoExclusaoNegativacao: texto = TextoDoCodigo(kExclusaoNegativacao, CodMotivo); break;
        case toRetornoConfirmacaoRecebPedidoNegativacao:
        case toRetornoInclusaoNegativacao: texto = TextoDoCodigo(kInclusaoNegativacao, CodMotivo); break;
        case toRetornoTipoCobrancaAlterado:
        case toRetornoTituloPagoEmCheque: texto = TextoDoCodigo(kTipoCobranca400, CodMotivo); break;
        default: break;
        }
    }
    // An empty text, from an unknown type or a code missing from the chosen table, falls back to
    // OutrosMotivos with the same code.
    return texto.isEmpty() ? OutrosMotivos(CodMotivo) : texto;
}

// Remittance codes map to types the same way in every layout. Any code not listed, 1 included,
// becomes toRemessaRegistrar.
TRIRiTipoOcorrencia TRIRiBancoBrasil::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
    switch (CodOcorrencia) {
    case 2: return toRemessaBaixar;
    case 4: return toRemessaConcederAbatimento;
    case 5: return toRemessaCancelarAbatimento;
    case 6: return toRemessaAlterarVencimento;
    case 7: return toRemessaAlterarControleParticipante;
    case 8: return toRemessaAlterarNumeroControle;
    case 9: return toRemessaProtestar;
    case 10: return toRemessaCancelarInstrucaoProtestoBaixa;
    case 11: return toRemessaDispensarJuros;
    case 12: return toRemessaAlterarNomeEnderecoSacado;
    case 31: return toRemessaOutrasOcorrencias;
    case 32: return toRemessaCancelarDesconto;
    case 40: return toRemessaAlterarModalidade;
    default: return toRemessaRegistrar;
    }
}

}  // namespace zc::boletos

// Caixa return files (CNAB 240 and CNAB 400) and the bank's occurrence, settlement and reason
// tables. The return tables follow the remittance layout in use: CNAB 240 or CNAB 400.

#include "boletos/component/layouts/CaixaEconomica.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/layouts/RetornoCampos.h"
#include "boletos/component/layouts/TabelaMotivos.h"

#include <optional>

namespace zc::boletos {

namespace {

// Positions are 1-based and inclusive: col(l, 14, 14) is the 14th character. A short line yields a
// shorter or empty result, following QString::mid.
QString col(const QString& linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

// Day, month and two-digit year; all zeros leave the field as it was (nullopt).
std::optional<QDate> dataCurta(const QString& dia, const QString& mes, const QString& ano) {
    const QString t = dia + mes + ano;
    // Only the exact text "000000" is skipped; any other content goes to DataRetorno.
    if (t == QLatin1String("000000")) return std::nullopt;
    return DataRetorno(t);
}

// Day, month and four-digit year, taken only when the first six characters are not all zeros.
std::optional<QDate> dataLonga(const QString& campo) {
    // The first six characters are read through NumeroRetorno with a fallback of 0, and a result
    // of 0 leaves the field unchanged.
    if (NumeroRetorno(campo.left(6), 0) == 0) return std::nullopt;
    return DataRetorno(campo);
}

// Reason codes read as numbers are stored in this form, so 7 is stored as "7", while the W segment
// stores its two characters as read.
QString semZerosAEsquerda(qint64 n) { return QString::number(n); }

// One row of an occurrence table: the numeric code, the kind it maps to, and the displayed text.
struct Ocorrencia {
    int codigo;
    TRIRiTipoOcorrencia tipo;
    const char* texto;  // null: read only, no code is written back for the kind
};

// CNAB 240 return occurrences, used whenever LayoutRemessa() is c240.
const Ocorrencia kOcorrencias240[] = {
    {1, toRetornoSolicitacaoImpressaoTituloConfirmada, "01-Solicitação de Impressão de Títulos Confirmada"},
    {2, toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {5, toRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {6, toRetornoLiquidado, "06-Liquidação"},
    {7, toRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, toRetornoRecebimentoInstrucaoCancelarDesconto, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {9, toRetornoBaixado, "09-Baixa"},
    {12, toRetornoRecebimentoInstrucaoConcederAbatimento, "12-Confirmação Recebimento Instrução de Abatimento"},
    {13, toRetornoRecebimentoInstrucaoCancelarAbatimento,
     "13-Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, toRetornoRecebimentoInstrucaoAlterarVencimento, "14-Confirmação Recebimento Instrução Alteração de Vencimento"},
    {17, toRetornoLiquidadoAposBaixaOuNaoRegistro, nullptr},
    {19, toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, toRetornoEncaminhadoACartorio, "23-Remessa a Cartório"},
    {24, toRetornoRetiradoDeCartorio, "24-Retirada de Cartório"},
    {25, toRetornoBaixaPorProtesto, "25-Protestado e Baixado (Baixa por ter sido protestado)"},
    {26, toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {27, toRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {28, toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {30, toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Dados Rejeitada"},
    {35, toRetornoConfirmacaoInclusaoBancoSacado, "35-Confirmação de Inclusão Banco de Sacado"},
    {36, toRetornoConfirmacaoAlteracaoBancoSacado, "36-Confirmação de Alteração Banco de Sacado"},
    {37, toRetornoConfirmacaoExclusaoBancoSacado, "37-Confirmação de Exclusão Banco de Sacado"},
    {38, toRetornoEmissaoBloquetoBancoSacado, "38-Emissão de Bloquetos de Banco de Sacado"},
    {39, toRetornoManutencaoSacadoRejeitada, "39-Manutenção de Sacado Rejeitada"},
    {40, toRetornoEntradaTituloBancoSacadoRejeitada, "40-Entrada de Título via Banco de Sacado Rejeitada"},
    {41, toRetornoManutencaoBancoSacadoRejeitada, "41-Manutenção de Banco de Sacado Rejeitada"},
    {44, toRetornoBaixaOuLiquidacaoEstornada, "44-Estorno de Baixa / Liquidação"},
    {45, toRetornoRecebimentoInstrucaoAlterarDados, "45-Alteração de Dados"},
    {46, toRetornoLiquidadoOnLine, "46-Liquidação On-line"},
    {47, toRetornoEstornoLiquidacaoOnLine, "47-Estorno de Liquidação On-line"},
    {51, toRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Sacado"},
    {52, toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido pelo Sacado"},
    {53, toRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado pela CIP"},
    {61, toRetornoConfirmacaoAlteracaoValorNominal, "61-Confirmação de Alteração do Valor Nominal do Título"},
    {62, toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo,
     "62-Confirmação de Alteração do Valor/Percentual Mínimo/Máximo"},
};

// CNAB 400 return occurrences, used whenever LayoutRemessa() is not c240. Code 99 is the kind that
// LerRetorno400 pairs with rejection reasons.
const Ocorrencia kOcorrencias400[] = {
    {1, toRetornoRegistroConfirmado, "01-Entrada Confirmada"},
    {2, toRetornoBaixaManualConfirmada, "02-Baixa Manual Confirmada"},
    {3, toRetornoAbatimentoConcedido, "03-Abatimento Concedido"},
    {4, toRetornoAbatimentoCancelado, "04-Abatimento Cancelado"},
    {5, toRetornoVencimentoAlterado, "05-Vencimento Alterado"},
    {6, toRetornoAlteracaoUsoCedente, "06-Uso da Empresa Alterado"},
    {7, toRetornoPrazoProtestoAlterado, "07-Prazo de Protesto Alterado"},
    {8, toRetornoPrazoDevolucaoAlterado, "08-Prazo de Devolução Alterado"},
    {9, toRetornoDadosAlterados, "09-Alteração Confirmada"},
    {10, toRetornoAlteracaoReemissaoBloquetoConfirmada, "10-Alteração com Reemissão de Bloqueto Confirmada"},
    {11, toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada,
     "11-Alteração da Opção de Protesto para Devolução Confirmada"},
    {12, toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada,
     "12-Alteração da Opção de Devolução para Protesto Confirmada"},
    {20, toRetornoTituloEmSer, "20-Em Ser"},
    {21, toRetornoLiquidado, "21-Liquidação"},
    {22, toRetornoLiquidadoEmCartorio, "22-Liquidação em Cartório"},
    {23, toRetornoBaixadoPorDevolucao, "23-Baixa por Devolução"},
    {25, toRetornoBaixaPorProtesto, "25-Baixa por Protesto"},
    {26, toRetornoEncaminhadoACartorio, "26-Título Enviado para Cartório"},
    {27, toRetornoProtestoSustado, "27-Sustação de Protesto"},
    {28, toRetornoEstornoProtesto, "28-Estorno de Protesto"},
    {29, toRetornoProtestoOuSustacaoEstornado, "29-Estorno de Sustação de Protesto"},
    {30, toRetornoRecebimentoInstrucaoAlterarDados, "30-Alteração de Título"},
    {31, toRetornoTarifaDeManutencaoDeTitulosVencidos, "31-Tarifa sobre Título Vencido"},
    {32, toRetornoOutrasTarifasAlteracao, "32-Outras Tarifas de Alteração"},
    {33, toRetornoEstornoBaixaLiquidacao, "33-Estorno de Baixa / Liquidação"},
    {34, toRetornoDebitoTarifas, "34-Tarifas Diversas"},
    {99, toRetornoRegistroRecusado, "99-Rejeição do Título"},
};

struct Remessa {
    int codigo;
    TRIRiTipoOcorrencia tipo;
};

// Remittance instruction codes shared by both layouts. Codes not listed read as
// toRemessaRegistrar, and kinds not listed are written as "01".
const Remessa kRemessa[] = {
    {2, toRemessaBaixar},
    {4, toRemessaConcederAbatimento},
    {5, toRemessaCancelarAbatimento},
    {6, toRemessaAlterarVencimento},
    {7, toRemessaConcederDesconto},
    {8, toRemessaCancelarDesconto},
    {9, toRemessaProtestar},
    {10, toRemessaCancelarInstrucaoProtestoBaixa},
    {11, toRemessaCancelarInstrucaoProtesto},
    {12, toRemessaAlterarJurosMora},
    {13, toRemessaDispensarJuros},
    {14, toRemessaAlterarMulta},
    {15, toRemessaDispensarMulta},
    {16, toRemessaAlterarDesconto},
    {17, toRemessaNaoConcederDesconto},
    {18, toRemessaAlterarValorAbatimento},
    {31, toRemessaAlterarNomeEnderecoSacado},
    {33, toRemessaAlterarDadosRateioCredito},
    {34, toRemessaPedidoCancelamentoDadosRateioCredito},
    {37, toRemessaAlterarDadosPagador},
    {47, toRemessaAlterarValorTitulo},
    {48, toRemessaAlterarValorMinimo},  // read only: the kind is written as a registration
};

// Settlement channels. The texts carry no code, so CodMotivoRejeicaoToDescricao prefixes one,
// while CodigoLiquidacao_Descricao returns them bare.
const MotivoTexto kCanais[] = {
    {2, "Casa Lotérica"},
    {3, "Agências CAIXA"},
    {4, "Compensação Eletrônica"},
    {5, "Compensação Convencional"},
    {6, "Internet Banking"},
    {7, "Correspondente Bancário"},
    {8, "Em Cartório"},
    {9, "Comandada Banco"},
    {10, "Comandada Cliente via Arquivo"},
    {11, "Comandada Cliente On-line"},
    {12, "Decurso Prazo - Cliente"},
    {13, "Decurso Prazo - Banco"},
    {14, "Protestado"},
};

// CNAB 240 rejection reasons; the text shown starts with the two-digit code and "-".
const MotivoTexto kRejeicoes240[] = {
    {1, "Código do Banco Inválido"},
    {2, "Código do Registro Inválido"},
    {3, "Código do Segmento Inválido"},
    {4, "Código do Movimento não Permitido p/ Carteira"},
    {5, "Código do Movimento Inválido"},
    {6, "Tipo/Número de Inscrição do Cedente Inválido"},
    {7, "Agência/Conta/DV Inválidos"},
    {8, "Nosso Número Inválido"},
    {9, "Nosso Número Duplicado"},
    {10, "Carteira Inválida"},
    {11, "Data de Geração Inválida"},
    {12, "Tipo de Documento Inválido"},
    {13, "Identificação da Emissão do Bloqueto Inválida"},
    {14, "Identificação da Distribuição do Bloqueto Inválida"},
    {15, "Características da Cobrança Incompatíveis"},
    {16, "Data de Vencimento Inválida"},
    {17, "Data de Vencimento Anterior à Data de Emissão"},
    {18, "Vencimento Fora do Prazo de Operação"},
    {19, "Título a Cargo de Bancos Correspondentes com Vencimento Inferior a XX Dias"},
    {20, "Valor do Título Inválido"},
    {21, "Espécie do Título Inválida"},
    {22, "Espécie do Título Não Permitida para a Carteira"},
    {23, "Aceite Inválido"},
    {24, "Data da Emissão Inválida"},
    {25, "Data da Emissão Posterior à Data de Entrada"},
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
    {45, "Nome do Sacado Não Informado"},
    {46, "Tipo/Número de Inscrição do Sacado Inválidos"},
    {47, "Endereço do Sacado Não Informado"},
    {48, "CEP Inválido"},
    {49, "CEP Sem Praça de Cobrança (Não Localizado)"},
    {50, "CEP Referente a um Banco Correspondente"},
    {51, "CEP Incompatível com a Unidade da Federação"},
    {52, "Unidade da Federação Inválida"},
    {53, "Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {54, "Sacador/Avalista Não Informado"},
    {55, "Nosso Número no Banco Correspondente Não Informado"},
    {56, "Código do Banco Correspondente Não Informado"},
    {57, "Código da Multa Inválido"},
    {58, "Data da Multa Inválida"},
    {59, "Valor/Percentual da Multa Inválido"},
    {60, "Movimento para Título Não Cadastrado. Erro genérico para as situações:\r\n"
         "\"Cedente não cadastrado\" ou\r\n"
         "\"Agência Cedente não cadastrada ou desativada\""},
    {61, "Alteração da Agência Cobradora/DV Inválida"},
    {62, "Tipo de Impressão Inválido"},
    {63, "Entrada para Título já Cadastrado"},
    {64, "Número da Linha Inválido"},
    {65, "Código do Banco para Débito Inválido"},
    {66, "Agência/Conta/DV para Débito Inválido"},
    {67, "Dados para Débito Incompatível com a Identificação da Emissão do Bloqueto"},
    {68, "Débito Automático Agendado"},
    {69, "Débito Não Agendado - Erro nos Dados da Remessa"},
    {70, "Débito Não Agendado - Sacado Não Consta do Cadastro de Autorizante"},
    {71, "Débito Não Agendado - Cedente Não Autorizado pelo Sacado"},
    {72, "Débito Não Agendado - Cedente Não Participa da Modalidade Débito Automático"},
    {73, "Código do Cedente inválido"},
    {74, "Débito Não Agendado - Data de Vencimento Inválida"},
    {75, "Débito Não Agendado, Conforme seu Pedido, Título Não Registrado"},
    {76, "Débito Não Agendado, Tipo/Número de Inscrição do Debitado Inválido"},
    {77, "Transferência para Desconto Não Permitida para a Carteira do Título"},
    {78, "Data Inferior ou Igual ao Vencimento para Débito Automático"},
    {79, "Data de Juros de Mora Inválida"},
    {80, "Versão do Lay out do arquivo inválido"},
    {81, "Literal REMESSA-TESTE - Válido só p/ fase testes"},
    {82, "Literal REMESSA-TESTE - Obrigatório p/ fase testes"},
    {83, "Tipo de Serviço Inválido"},
    {84, "Ausência de Linha de Mensagem"},
    {85, "Data do Desconto Inválida"},
    {86, "Seu Número Inválido"},
    {87, "Tipo de Impressão do Bloqueto Inválido"},
    {88, "Número do Contrato de Cobrança Inválido"},
    {89, "Data de Referência Inválida"},
    {90, "Valor Mínimo/Percentual Inválido"},
    {91, "Valor Máximo/Percentual Inválido"},
    {92, "Título Já Liquidado"},
    {93, "Título Já Baixado"},
    {94, "Título Sem Registro"},
    {95, "Valor do Título Abaixo do Mínimo Permitido"},
    {96, "E-mail do Sacado Inválido"},
    {97, "Tipo de Pagamento Inválido"},
    {98, "Quantidade de Parcelas Inválida"},
    {99, "Código de DDD inválido"},
};

// These texts already start with their code and are returned without a further prefix.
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
    {10, "10-Custas de Cartório Distribuidor"},
    {11, "11-Custas de Edital"},
    {12, "12-Redisponibilização de Arquivo Retorno Eletrônico"},
    {13, "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {14, "14-Tarifa Sobre Reapresentação Automática"},
    {15, "15-Banco de Sacados"},
    {16, "16-Tarifa Sobre Informações Via Fax"},
    {17, "17-Entrega Aviso Disp Bloqueto via e-amail ao sacado (s/ emissão Bloqueto)"},
    {18, "18-Emissão de Bloqueto Pré-impresso CAIXA matricial"},
    {19, "19-Emissão de Bloqueto Pré-impresso CAIXA A4"},
    {20, "20-Emissão de Bloqueto Padrão CAIXA"},
    {21, "21-Emissão de Bloqueto/Carnê"},
    {31, "31-Emissão de Aviso de Vencido"},
    {42, "42-Alteração cadastral de dados do título - sem emissão de aviso"},
    {45, "45-Emissão de 2ª via de Bloqueto Cobrança Registrada"},
};

// CNAB 400 settlement texts, already prefixed with their code.
const MotivoTexto kLiquidacao400[] = {
    {2, "02-Unidade Lotérica"},
    {3, "03-Agências CAIXA"},
    {4, "04-Compensação Eletrônica"},
    {6, "06-Internet Banking"},
    {7, "07-Correspondente CAIXAqui"},
    {8, "08-Em Cartório"},
    {9, "09-Comandada Banco"},
    {10, "10-Comandada Cliente via Arquivo"},
    {11, "11-Comandada Cliente On-line"},
};

// CNAB 400 rejection reasons; the CNAB 400 branch returns them without a code prefix.
const MotivoTexto kRejeicoes400[] = {
    {1, "Remessa sem registro tipo 0"},
    {2, "Identificação inválida da Empresa na CAIXA"},
    {3, "Número de remessa inválido"},
    {4, "Beneficiário não encontrado"},
    {5, "Tipo de registro inválido"},
    {6, "Código de serviço inválido"},
    {7, "Literal de remessa inválida"},
    {8, "Literal de serviço inválida"},
    {9, "Nome da empresa inválido"},
    {10, "Código do banco inválido"},
    {11, "Data de gravação inválida"},
    {12, "Tipo de inscrição da empresa inválido"},
    {13, "Número de inscrição da empresa inválido"},
    {14, "Código da agência inválido"},
    {15, "Código do beneficiário inválido"},
    {16, "Uso da empresa inválido"},
    {17, "Identificação na CAIXA inválida (Nosso Número)"},
    {18, "Código da carteira inválido"},
    {19, "Código de ocorrência inválido"},
    {20, "Número do documento inválido"},
    {21, "Data de vencimento inválida"},
    {22, "Valor do título inválido"},
    {23, "Código do banco cobrador inválido"},
    {24, "Nosso Número inválido para Cobrança Registrada emissão Beneficiário (14)"},
    {25, "Dígito do Nosso Número não confere"},
    {26, "Espécie do título inválida"},
    {27, "Aceite inválido"},
    {28, "Data de emissão inválida"},
    {29, "Primeira instrução inválida"},
    {30, "Segunda instrução inválida"},
    {31, "Valor de juros inválido"},
    {32, "Data do desconto inválida"},
    {33, "Valor do desconto inválido"},
    {34, "Valor do IOF inválido"},
    {35, "Valor do abatimento inválido"},
    {36, "Tipo de inscrição do pagador inválido"},
    {37, "Número de inscrição do pagador inválido"},
    {38, "Nome do pagador não informado"},
    {39, "Endereço do pagador não informado"},
    {40, "Bairro do pagador inválido"},
    {41, "CEP do pagador inválido"},
    {42, "Cidade do pagador inválida"},
    {43, "Unidade da Federação do pagador inválida"},
    {44, "Data da multa inválida"},
    {45, "Valor da multa inválido"},
    {46, "Nome do sacador/avalista inválido"},
    {47, "Prazo de protesto/devolução inválido"},
    {48, "Código da moeda inválido"},
    {49, "Número sequencial do registro inválido"},
    {50, "Título já cadastrado"},
    {51, "Título não cadastrado"},
    {52, "Título já liquidado ou baixado"},
    {53, "“USO DA EMPRESA” obrigatório"},
    {54, "Remessa sem registro tipo 9"},
    {55, "Quantidade de registros da remessa inválida"},
    {56, "Identificacao inválida da empresa na CAIXA"},
    {57, "Identificacao inválida da empresa na CAIXA"},
    {58, "Identificacao inválida da empresa na CAIXA"},
    {59, "Identificacao inválida da empresa na CAIXA"},
    {60, "Alteração não permitida para o título"},
    {61, "Instrução não permitida para a carteira"},
    {62, "Valor do abatimento maior ou igual ao valor do título"},
    {63, "Valor do desconto maior ou igual ao valor do título"},
    {64, "Data de vencimento anterior à data de emissão"},
    {65, "Vencimento fora do prazo de operação"},
    {66, "E-mail inválido"},
    {67, "Número de celular inválido"},
    {68, "Tipo de envio do boleto inválido"},
    {69, "Beneficiário não autorizado a enviar SMS"},
    {70, "Envio de SMS inválido"},
    {71, "Reenvio de SMS diferente de SMS ou SMS e postagem inválido"},
};

// Reasons attached to the CNAB 400 fee on overdue titles, already prefixed with their code.
const MotivoTexto kTarifaVencidos400[] = {
    {1, "01-Entrada de Título"},
    {2, "02-Pedido de Baixa"},
    {3, "03-Concessão de Abatimento"},
    {4, "04-Cancelamento de Abatimento"},
    {5, "05-Alteração de Vencimento"},
    {6, "06-Alteração do uso da Empresa"},
    {7, "07-Alteração do Prazo de Protesto"},
    {8, "08-Alteração do Prazo de Devolução"},
    {9, "09-Alteração de outros dados"},
    {10, "10-Alt de dados c/ emissão / emissão de bloqueto"},
    {11, "11-Alteração da opção de Protesto para Devolução"},
    {12, "12-Alteração da opção de Devolução para Protesto"},
};

// Returns the first row with the code, or null.
template <std::size_t N>
const Ocorrencia* porCodigo(const Ocorrencia (&t)[N], int codigo) {
    for (const Ocorrencia& o : t)
        if (o.codigo == codigo) return &o;
    return nullptr;
}

// Rows with no text are skipped, so a kind listed only with null text, such as code 17's, has no
// code to write. The first matching row wins.
template <std::size_t N>
const Ocorrencia* porTipo(const Ocorrencia (&t)[N], TRIRiTipoOcorrencia tipo) {
    for (const Ocorrencia& o : t)
        if (o.tipo == tipo && o.texto) return &o;
    return nullptr;
}

}  // namespace

// ---- Return files ----

void TRIRiCaixaEconomica::LerRetorno240(const QStringList& ARetorno) {
    // The first three characters of the file header must be "104".
    if (ARetorno.isEmpty() || col(ARetorno[0], 1, 3) != QLatin1String("104")) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 240);
    // Both the file header and the lot header are read before any title.
    if (ARetorno.size() < 2)
        throw ERIRiBoletoException(QStringLiteral("O arquivo de retorno não tem o header de lote."));
    TRIRiBoleto& comp = boleto();
    TRIRiCedente& c = cedente();
    const QString& h = ARetorno[0];
    const QString& lote = ARetorno[1];
    const QString nome = col(h, 73, 102).trimmed();
    const QString agencia = col(h, 53, 57).trimmed();
    // When the file header carries "047" at 164–166, the account takes six digits at 59–64 with
    // its digit at 65; otherwise it takes five digits at 59–63 with its digit at 64.
    const bool v047 = col(h, 164, 166) == QLatin1String("047");
    const QString conta = v047 ? col(h, 59, 64).trimmed() : col(h, 59, 63).trimmed();
    const QString contaDigito = v047 ? col(h, 65, 65) : col(h, 64, 64);
    comp.setNumeroArquivo(int(NumeroRetorno(col(h, 158, 163), 0)));
    // The date is read from the lot header as day, month and the last two digits of an eight-digit
    // year, skipping the century: "15032024" gives "15", "03" and "24".
    if (const auto d = dataCurta(col(lote, 192, 193), col(lote, 194, 195), col(lote, 198, 199))) comp.setDataArquivo(*d);
    if (const auto d = dataCurta(col(lote, 200, 201), col(lote, 202, 203), col(lote, 206, 207)))
        comp.setDataCreditoLanc(*d);
    // "1" at position 18 of the file header means a natural person and anything else a legal
    // person. That choice picks 14 digits from 19–33 or 11 digits from 23–33 as the document.
    c.setTipoInscricao(col(h, 18, 18) == QLatin1String("1") ? pFisica : pJuridica);
    const QString documento = c.TipoInscricao() == pJuridica ? col(lote, 19, 33).trimmed().right(14)
                                                             : col(lote, 23, 33).trimmed().right(11);

    // The agency, account with digit and document are passed to ValidarDadosRetorno before any
    // beneficiary field or title is touched.
    ValidarDadosRetorno(agencia, conta + contaDigito, documento, true);
    if (comp.LeCedenteRetorno()) {
        // When the beneficiary is loaded from the file, its kind is reread from position 18 of the
        // lot header, the agency digit is set to "0", and the code becomes the account followed by
        // its digit.
        c.setTipoInscricao(col(lote, 18, 18) == QLatin1String("1") ? pFisica : pJuridica);
        c.setNome(nome);
        c.setCNPJCPF(documento);
        c.setAgencia(agencia);
        c.setAgenciaDigito(QStringLiteral("0"));
        c.setConta(conta);
        c.setContaDigito(contaDigito);
        c.setCodigoCedente(conta + contaDigito);
    }

    // The list is emptied first, and titles are created only from T segments.
    comp.ListadeBoletos().Clear();
    TRIRiTitulo* atual = nullptr;
    // The loop starts at the lot header and stops before the last line; lines whose position 14 is
    // not T, U or W are passed over.
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        const QString segmento = col(l, 14, 14);
        try {
            if (segmento == QLatin1String("T")) {
                // Each T segment creates a title and makes it the target of the U and W segments
                // that follow.
                TRIRiTitulo& t = comp.CriarTituloNaLista();
                atual = &t;
                const QString ocorrencia = col(l, 16, 17);
                t.setSeuNumero(col(l, 106, 130).trimmed());
                t.setNumeroDocumento(col(l, 59, 69));
                t.OcorrenciaOriginal().setTipo(CodOcorrenciaToTipo(int(NumeroRetorno(ocorrencia, 0))));
                const QString pessoa = col(l, 133, 133);
                // Any character other than "0", "1" or "2" leaves the payer's kind unchanged.
                if (pessoa == QLatin1String("0")) t.Sacado().setPessoa(pOutras);
                else if (pessoa == QLatin1String("1")) t.Sacado().setPessoa(pFisica);
                else if (pessoa == QLatin1String("2")) t.Sacado().setPessoa(pJuridica);
                t.Sacado().setCNPJCPF(col(l, 134, 148));
                t.Sacado().setNomeSacado(col(l, 149, 188));
                if (const auto d = dataCurta(col(l, 74, 75), col(l, 76, 77), col(l, 80, 81))) t.setVencimento(*d);
                t.setValorDocumento(ValorRetornoConferido(l, 82, 96));
                t.setValorDespesaCobranca(ValorRetornoConferido(l, 199, 213));
                t.setNossoNumero(col(l, 42, 56));
                const qint64 modalidade = NumeroRetorno(col(l, 40, 41), 0);
                // Modality 0 leaves the wallet empty. Any modality other than 11, 14, 21 or 24
                // throws in CarteiraDaModalidade, and that line is reported through the catch
                // below.
                t.setCarteira(modalidade != 0 ? CarteiraDaModalidade(int(modalidade)) : QString());
                const qint64 banco = NumeroRetorno(col(l, 97, 99), -1);
                // A bank of 0 is read as 104; an unreadable field keeps the fallback -1.
                t.Liquidacao().setBanco(int(banco == 0 ? 104 : banco));
                t.Liquidacao().setAgencia(col(l, 100, 104));
                t.Liquidacao().setOrigem(QString());
                const qint64 motivo = NumeroRetorno(col(l, 214, 215), 0);
                // For occurrences 06, 09 and 17, positions 214–215 hold the settlement channel and
                // 216–217 the form of payment: 1 is cash, 2 is cheque, and any other value gives
                // an empty text.
                if (ocorrencia == QLatin1String("06") || ocorrencia == QLatin1String("09") ||
                    ocorrencia == QLatin1String("17")) {
                    t.setCodigoLiquidacao(col(l, 214, 215));
                    t.setCodigoLiquidacaoDescricao(CodigoLiquidacao_Descricao(int(motivo)));
                    const qint64 forma = NumeroRetorno(col(l, 216, 217), 0);
                    t.Liquidacao().setFormaPagto(forma == 1   ? QStringLiteral("Dinheiro")
                                                 : forma == 2 ? QStringLiteral("Cheque")
                                                              : QString());
                }
                // For occurrences 02, 03, 26 and 30, the same positions hold a reason. Example:
                // occurrence 03 with "08" stores "8" and "08-Nosso Número Inválido".
                if ((ocorrencia == QLatin1String("02") || ocorrencia == QLatin1String("03") ||
                     ocorrencia == QLatin1String("26") || ocorrencia == QLatin1String("30")) &&
                    motivo != 0) {
                    t.MotivoRejeicaoComando() << semZerosAEsquerda(motivo);
                    t.DescricaoMotivoRejeicaoComando()
                        << CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal().Tipo(), int(motivo));
                }
                continue;
            }
            // U and W segments that come before any T are ignored.
            if (!atual) continue;
            TRIRiTitulo& t = *atual;
            if (segmento == QLatin1String("U")) {
                if (const auto d = dataLonga(col(l, 138, 145))) t.setDataOcorrencia(*d);
                if (const auto d = dataLonga(col(l, 146, 153))) t.setDataCredito(*d);
                // Mora is kept as a double, so the money value is converted.
                t.setValorMoraJuros(ValorRetornoConferido(l, 18, 32).toDouble());
                t.setValorDesconto(ValorRetornoConferido(l, 33, 47));
                t.setValorAbatimento(ValorRetornoConferido(l, 48, 62));
                t.setValorIOF(ValorRetornoConferido(l, 63, 77));
                t.setValorPago(ValorRetornoConferido(l, 78, 92));
                t.setValorRecebido(ValorRetornoConferido(l, 93, 107));
                t.setValorOutrasDespesas(ValorRetornoConferido(l, 108, 122));
                t.setValorOutrosCreditos(ValorRetornoConferido(l, 123, 137));
            } else if (segmento == QLatin1String("W")) {
                const QString motivo = col(l, 29, 30);
                // The fallback -1 marks an unreadable reason; it is thrown and reported for this
                // line, while "00" is accepted. The description uses the occurrence in the W
                // segment's own positions 16–17.
                const qint64 n = NumeroRetorno(motivo, -1);
                if (n < 0)
                    throw ERIRiBoletoException(QStringLiteral("motivo \"%1\" inválido no segmento W.").arg(motivo));
                t.MotivoRejeicaoComando() << motivo;
                t.DescricaoMotivoRejeicaoComando()
                    << CodMotivoRejeicaoToDescricao(CodOcorrenciaToTipo(int(NumeroRetorno(col(l, 16, 17), 0))), int(n));
            }
        } catch (const ERIRiBoletoException& e) {
            // The reported line number is 1-based.
            falhaNaLinhaRetorno(i + 1, e.mensagem());
        }
    }
}

void TRIRiCaixaEconomica::LerRetorno400(const QStringList& ARetorno) {
    // The maximum slip-number length is reset to 15 on every read.
    fpTamanhoMaximoNossoNum = 15;
    // The bank number at 77–79 is compared with fpNumero; an unreadable field reads as -1 and
    // never matches.
    if (ARetorno.isEmpty() || NumeroRetorno(col(ARetorno[0], 77, 79), -1) != fpNumero) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 400);
    TRIRiBoleto& comp = boleto();
    TRIRiCedente& c = cedente();
    const QString& h = ARetorno[0];
    const QString nome = col(h, 47, 76).trimmed();
    const QString agencia = col(h, 27, 30);
    const QString codigo = col(h, 31, 37).trimmed();
    comp.setNumeroArquivo(int(NumeroRetorno(col(h, 390, 394), 0)));
    // The file date is taken from positions 95–100 as ddMMyy.
    if (const auto d = dataCurta(col(h, 95, 96), col(h, 97, 98), col(h, 99, 100))) comp.setDataArquivo(*d);

    // No document is passed, because this header is read only for the agency and the code.
    ValidarDadosRetorno(agencia, codigo, QString(), true);
    if (comp.LeCedenteRetorno()) {
        c.setNome(nome);
        c.setAgencia(agencia);
        c.setCodigoCedente(codigo);
    }

    comp.ListadeBoletos().Clear();
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        // Only records starting with '1' or '7' become titles; the loop already skips the header
        // and the last line.
        if (!l.startsWith(u'1') && !l.startsWith(u'7')) continue;
        try {
            TRIRiTitulo& t = comp.CriarTituloNaLista();
            t.setSeuNumero(col(l, 32, 56));
            t.setNumeroDocumento(col(l, 117, 126));
            const TRIRiTipoOcorrencia tipo = CodOcorrenciaToTipo(int(NumeroRetorno(col(l, 109, 110), 0)));
            t.OcorrenciaOriginal().setTipo(tipo);
            if (const auto d = dataCurta(col(l, 111, 112), col(l, 113, 114), col(l, 115, 116))) t.setDataOcorrencia(*d);
            if (const auto d = dataCurta(col(l, 147, 148), col(l, 149, 150), col(l, 151, 152))) t.setVencimento(*d);
            t.setValorDocumento(ValorRetornoConferido(l, 153, 165));
            t.setValorIOF(ValorRetornoConferido(l, 215, 227));
            t.setValorAbatimento(ValorRetornoConferido(l, 228, 240));
            t.setValorDesconto(ValorRetornoConferido(l, 241, 253));
            t.setValorRecebido(ValorRetornoConferido(l, 254, 266));
            t.setValorMoraJuros(ValorRetornoConferido(l, 267, 279).toDouble());
            t.setValorOutrosCreditos(ValorRetornoConferido(l, 280, 292));
            const qint64 modalidade = NumeroRetorno(col(l, 57, 58), 0);
            t.setCarteira(modalidade != 0 ? CarteiraDaModalidade(int(modalidade)) : QString());
            t.setNossoNumero(col(l, 59, 73));
            t.setValorDespesaCobranca(ValorRetornoConferido(l, 176, 188));
            if (const auto d = dataCurta(col(l, 294, 295), col(l, 296, 297), col(l, 298, 299))) t.setDataCredito(*d);
            const qint64 motivo = NumeroRetorno(col(l, 80, 81), 0);
            // Reasons are stored only for the rejection kind (code 99) and only when positions
            // 80–81 are non-zero.
            if (tipo == toRetornoRegistroRecusado && motivo != 0) {
                t.MotivoRejeicaoComando() << semZerosAEsquerda(motivo);
                t.DescricaoMotivoRejeicaoComando() << CodMotivoRejeicaoToDescricao(tipo, int(motivo));
            }
        } catch (const ERIRiBoletoException& e) {
            falhaNaLinhaRetorno(i + 1, e.mensagem());
        }
    }
}

// ---- Code tables ----

TRIRiTipoOcorrencia TRIRiCaixaEconomica::CodOcorrenciaToTipo(int CodOcorrencia) {
    // The table is chosen by the LayoutRemessa() setting, not by the reader that calls this, so
    // the setting must match the return file being read.
    const Ocorrencia* o = boleto().LayoutRemessa() == c240 ? porCodigo(kOcorrencias240, CodOcorrencia)
                                                           : porCodigo(kOcorrencias400, CodOcorrencia);
    return o ? o->tipo : toTipoOcorrenciaNenhum;
}

QString TRIRiCaixaEconomica::TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) {
    const Ocorrencia* o = boleto().LayoutRemessa() == c240 ? porTipo(kOcorrencias240, TipoOcorrencia)
                                                           : porTipo(kOcorrencias400, TipoOcorrencia);
    // Two digits: a kind with code 6 gives "06". A kind that is absent, or listed only without
    // text, gives an empty string.
    return o ? QString::number(o->codigo).rightJustified(2, u'0') : QString();
}

QString TRIRiCaixaEconomica::TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) {
    // The lookup goes from kind to code to row. An empty code reads as 0, which no row has, so
    // such a kind has no description.
    const int codigo = int(NumeroRetorno(TipoOcorrenciaToCod(TipoOcorrencia), 0));
    const Ocorrencia* o = boleto().LayoutRemessa() == c240 ? porCodigo(kOcorrencias240, codigo)
                                                           : porCodigo(kOcorrencias400, codigo);
    return o && o->texto ? QString::fromUtf8(o->texto) : QString();
}

TRIRiTipoOcorrencia TRIRiCaixaEconomica::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
    for (const Remessa& r : kRemessa)
        if (r.codigo == CodOcorrencia) return r.tipo;
    // Any code not listed, including 1, is a registration.
    return toRemessaRegistrar;
}

QString TRIRiCaixaEconomica::TipoOcorrenciaToCodRemessa(TRIRiTipoOcorrencia TipoOcorrencia) {
    // Example: toRemessaBaixar gives "02". Row 48 is skipped, so its kind, like any unlisted kind,
    // falls through to "01".
    for (const Remessa& r : kRemessa)
        if (r.tipo == TipoOcorrencia && r.codigo != 48) return QString::number(r.codigo).rightJustified(2, u'0');
    return QStringLiteral("01");
}

QString TRIRiCaixaEconomica::CodigoLiquidacao_Descricao(int codigo) { return TextoDoCodigo(kCanais, codigo); }

QString TRIRiCaixaEconomica::CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo) {
    // Prefixes the two-digit code: 8 gives "08-Nosso Número Inválido". An unknown code's empty
    // text stays empty.
    const auto comCodigo = [CodMotivo](const QString& texto) {
        return texto.isEmpty() ? texto : QString::number(CodMotivo).rightJustified(2, u'0') + u'-' + texto;
    };
    if (boleto().LayoutRemessa() == c240) {
        switch (TipoOcorrencia) {
        case toRetornoAlteracaoOutrosDadosRejeitada:
        case toRetornoInstrucaoRejeitada:
        case toRetornoRegistroConfirmado:
        // Confirmed registrations share the rejection table because their reason field is read the
        // same way.
        case toRetornoRegistroRecusado: return comCodigo(TextoDoCodigo(kRejeicoes240, CodMotivo));
        case toRetornoBaixado:
        case toRetornoLiquidado: return comCodigo(TextoDoCodigo(kCanais, CodMotivo));
        // Fee texts already carry their code and are returned as is.
        case toRetornoDebitoTarifas: return TextoDoCodigo(kTarifas240, CodMotivo);
        default: return {};
        }
    }
    // The CNAB 400 branch returns the table texts as they are, without adding a code.
    switch (TipoOcorrencia) {
    case toRetornoBaixado:
    case toRetornoLiquidado: return TextoDoCodigo(kLiquidacao400, CodMotivo);
    case toRetornoRegistroRecusado: return TextoDoCodigo(kRejeicoes400, CodMotivo);
    case toRetornoTarifaDeManutencaoDeTitulosVencidos: return TextoDoCodigo(kTarifaVencidos400, CodMotivo);
    default: return {};
    }
}

}  // namespace zc::boletos

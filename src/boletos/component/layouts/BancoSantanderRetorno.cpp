// Santander return files (CNAB 240 and CNAB 400) and the bank's occurrence, rejection and species
// tables, several of which follow the remittance layout in use.

#include "boletos/component/layouts/BancoSantander.h"

#include "boletos/component/Banco.h"
#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/layouts/RetornoCampos.h"
#include "boletos/component/layouts/TabelaMotivos.h"

namespace zc::boletos {

namespace {

// Reads Santander return files in the 240- and 400-column layouts and maps the bank's occurrence,
// rejection-reason and species codes to types and texts. Both readers check the bank code and line
// widths and validate the header data. They then load the beneficiary onto the cedente, clear the
// title list, and turn each detail line between the first and last line into a title. Field
// offsets use the 1-based inclusive column helper below, so col(l, 16, 17) is l.mid(15, 2). Every
// code lookup picks the 240 or 400 table from boleto().LayoutRemessa(), not from the file being
// read, and then falls back to a common table.
QString col(const QString& linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }
// Wraps digitosDe so the header readers get a QString they can zero-pad directly.
QString digitosTexto(const QString& s) { return digitosDe(s).toQString(); }

// Pairs one numeric bank code with one occurrence type. The lookup helpers scan these pairs in
// table order and stop at the first match, so a code or type listed twice resolves to its earlier
// entry.
struct CodigoTipo {
    int codigo;
    TRIRiTipoOcorrencia tipo;
};

// Checked before kRetornoComum when the layout is 240, so its entries override the common ones.
// For example, type toRetornoRetiradoDeCartorio is written as code 24 here instead of the common
// 22. DDA outcomes sit at 35 to 37 in this table.
const CodigoTipo kRetorno240[] = {
    {17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {24, toRetornoRetiradoDeCartorio},
    {25, toRetornoBaixaPorProtesto},
    {26, toRetornoInstrucaoRejeitada},
    {35, toRetornoTituloDDAReconhecidoPagador},
    {36, toRetornoTituloDDANaoReconhecidoPagador},
    {37, toRetornoTituloDDARecusadoCIP},
    {61, toRetornoConfirmacaoAlteracaoValorNominal},
    {91, toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual},
    {92, toRetornoConfirmacaoAlteracaoValorMaximoOuPercentual},
};

// Checked before kRetornoComum when the layout is 400. Codes 17 and 24 to 26 mean different things
// here than in the 240 table, and DDA outcomes sit at 51 to 53. Type
// toRetornoRecebimentoInstrucaoProtestar therefore turns into code 25 here, not the common 19.
const CodigoTipo kRetorno400[] = {
    {17, toRetornoLiquidadoEmCartorio},
    {24, toRetornoCustasCartorio},
    {25, toRetornoRecebimentoInstrucaoProtestar},
    {26, toRetornoRecebimentoInstrucaoSustarProtesto},
    {51, toRetornoTituloDDAReconhecidoPagador},
    {52, toRetornoTituloDDANaoReconhecidoPagador},
    {53, toRetornoTituloDDARecusadoCIP},
    {61, toRetornoConfirmacaoAlteracaoValorNominal},
    {62, toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual},
    {63, toRetornoConfirmacaoAlteracaoValorMaximoOuPercentual},
};

// Fallback for both layouts. A code missing from the layout table and from this one, such as 18 or
// 31, becomes toRetornoOutrasOcorrencias in CodOcorrenciaToTipo.
const CodigoTipo kRetornoComum[] = {
    {1, toRetornoTituloNaoExiste},
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {4, toRetornoTransferenciaCarteiraEntrada},
    {5, toRetornoTransferenciaCarteiraBaixa},
    {6, toRetornoLiquidado},
    {7, toRetornoLiquidadoPorConta},
    {8, toRetornoLiquidadoSaldoRestante},
    {9, toRetornoBaixaAutomatica},
    {10, toRetornoBaixadoInstAgencia},
    {11, toRetornoTituloEmSer},
    {12, toRetornoAbatimentoConcedido},
    {13, toRetornoAbatimentoCancelado},
    {14, toRetornoVencimentoAlterado},
    {15, toRetornoProtestado},
    {16, toRetornoTituloJaBaixado},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {21, toRetornoEncaminhadoACartorio},
    {22, toRetornoRetiradoDeCartorio},
    {23, toRetornoEntradaEmCartorio},
    {27, toRetornoAlteracaoUsoCedente},
    {28, toRetornoDebitoTarifas},
    {29, toRetornoOcorrenciasDoSacado},
    {30, toRetornoAlteracaoDadosRejeitados},
    {32, toRetornoIOFInvalido},
    {38, toRetornoRecebimentoInstrucaoNaoProtestar},
    {61, toRetornoConfirmacaoAlteracaoValorNominal},
};

// Texts for the 240 layout, looked up by the code that TipoOcorrenciaToCod produces. Codes 61, 91
// and 92 have no entry here, so their description search goes on to kTextosComuns.
const MotivoTexto kTextos240[] = {
    {17, "17-Liq. Após Baixa/Liq.Tít. não Registrado"},
    {24, "24-Retirada de Cartório/Manutenção em Carteira"},
    {25, "25-Protestado e Baixado"},
    {26, "26-Instrução Rejeitada"},
    {35, "35-Título DDA Reconhecido Pelo Sacado"},
    {36, "36-Título DDA Não Reconhecido Pelo Sacado"},
    {37, "37-Título DDA Recusado Pela CIP"},
};

// Texts for the 400 layout. Codes 61 to 63 have no entry, so their description search goes on to
// kTextosComuns, which has no entry for them either.
const MotivoTexto kTextos400[] = {
    {17, "17-Liquidado em Cartório"},
    {24, "24-Custas de Cartório"},
    {25, "25-Protestar Título"},
    {26, "26-Sustar Protesto"},
    {51, "51-Título DDA Reconhecido Pelo Sacado"},
    {52, "52-Título DDA Não Reconhecido Pelo Sacado"},
    {53, "53-Título DDA Recusado Pela CIP"},
};

// Fallback texts used when the layout-specific text table has no entry for the code.
const MotivoTexto kTextosComuns[] = {
    {1, "01-Título Não Existe"},
    {2, "02-Entrada Tít.Confirmada"},
    {3, "03-Entrada Tít.Rejeitada"},
    {4, "04-Transf. de Carteira/Entrada"},
    {5, "05-Transf. de Carteira/Baixa"},
    {6, "06-Liquidação"},
    {7, "07-Liquidação por Conta"},
    {8, "08-Liquidação por Saldo"},
    {9, "09-Baixa Automática"},
    {10, "10-Tít.Baix.Conf.Instrução"},
    {11, "11-Em Ser"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Prorrogação de Vencimento"},
    {15, "15-Confirmação de Protesto"},
    {16, "16-Tít.Já Baixado/Liquidado"},
    {19, "19-Recebimento da Instrução Protesto"},
    {20, "20-Recebimento da Instrução Não Protestar"},
    {21, "21-Tít. Enviado a Cartório"},
    {22, "22-Tít. Retirado de Cartório"},
    {23, "23-Remessa a Cartório"},
    {27, "27-Confirmação alt.de outros dados"},
    {28, "28-Débito de tarifas e custas"},
    {29, "29-Ocorrência do sacado"},
    {30, "30-Alteração de dados rejeitada"},
    {32, "32-Código IOF Inválido"},
    {38, "38-Recebimento da Instrução Não Protestar"},
};

// Two-digit rejection reasons of the 240 layout. They are used only when the layout is 240 and the
// occurrence type is a refused command or registration.
const MotivoTexto kRejeicoes240[] = {
    {1, "Codigo do banco invalido"},
    {2, "Codigo do registro detalhe invalido"},
    {3, "Codigo do segmento invalido"},
    {4, "Codigo do movimento nao permitido para carteira"},
    {5, "Codigo do movimento invalido"},
    {6, "Tipo/numero de inscricao do cedente invalidos"},
    {7, "Agencia/Conta/DV invalido"},
    {8, "Nosso numero invalido"},
    {9, "Nosso numero duplicado"},
    {10, "Carteira invalida"},
    {11, "Forma de cadastramento do titulo invalido"},
    {12, "Tipo de documento invalido"},
    {13, "Identificacao da emissao do bloqueto invalida"},
    {14, "Identificacao da distribuicao do bloqueto invalida"},
    {15, "Caracteristicas da cobranca incompativeis"},
    {16, "Data de vencimento invalida"},
    {17, "Data de vencimento anterior a data de emissao"},
    {18, "Vencimento fora do prazo de operacao"},
    {19, "Titulo a cargo de Bancos Correspondentes com vencimento inferior XX dias"},
    {20, "Valor do titulo invalido"},
    {21, "Especie do titulo invalida"},
    {22, "Especie nao permitida para a carteira"},
    {23, "Aceite invalido"},
    {24, "Data da emissao invalida"},
    {25, "Data da emissao posterior a data"},
    {26, "Codigo de juros de mora invalido"},
    {27, "Valor/Taxa de juros de mora invalido"},
    {28, "Codigo do desconto invalido"},
    {29, "Valor do desconto maior ou igual ao valor do titulo "},
    {30, "Desconto a conceder nao confere"},
    {31, "Concessao de desconto - ja existe desconto anterior"},
    {32, "Valor do IOF invalido"},
    {33, "Valor do abatimento invalido"},
    {34, "Valor do abatimento maior ou igual ao valor do titulo"},
    {35, "Abatimento a conceder nao confere"},
    {36, "Concessao de abatimento - ja existe abatimento anterior"},
    {37, "Codigo para protesto invalido"},
    {38, "Prazo para protesto invalido"},
    {39, "Pedido de protesto nao permitido para o titulo"},
    {40, "Titulo com ordem de protesto emitida"},
    {41, "Pedido de cancelamento/sustacao para titulos sem instrucao de protesto"},
    {42, "Codigo para baixa/devolucao invalido"},
    {43, "Prazo para baixa/devolucao invalido"},
    {44, "Codigo da moeda invalido"},
    {45, "Nome do sacado nao informado"},
    {46, "Tipo/numero de inscricao do sacado invalidos"},
    {47, "Endereco do sacado nao informado"},
    {48, "CEP invalido"},
    {49, "CEP sem praca de cobranca (nao localizado)"},
    {50, "CEP referente a um Banco Correspondente"},
    {51, "CEP incompativel com a unidade da federacao"},
    {52, "Unidade da federacao invalida"},
    {53, "Tipo/numero de inscricao do sacador/avalista invalidos"},
    {54, "Sacador/Avalista nao informado"},
    {55, "Nosso numero no Banco Correspondente nao informado"},
    {56, "Codigo do Banco Correspondente nao informado"},
    {57, "Codigo da multa invalido"},
    {58, "Data da multa invalida"},
    {59, "Valor/Percentual da multa invalido"},
    {60, "Movimento para titulo nao cadastrado"},
    {61, "Alteracao da agencia cobradora/dv invalida"},
    {62, "Tipo de impressao invalido"},
    {63, "Entrada para titulo ja cadastrado"},
    {64, "Numero da linha invalido"},
    {65, "A espécie de título não permite a instrução"},
    {72, "Entrada de título Sem Registro"},
    {90, "Identificador/Quantidade de Parcelas de carnê invalido"},
    {92, "Data de Desconto Inválida"},
};

// Liquidation reasons of the 240 layout, chosen by CodMotivoRejeicaoToDescricao for the
// liquidation types.
const MotivoTexto kLiquidacao240[] = {
    {1, "01-Por saldo"},
    {2, "02-Por conta"},
    {3, "03-No próprio banco"},
    {4, "04-Compensação eletrônica"},
    {5, "05-Compensação convencional"},
    {6, "06-Arquivo magnético"},
    {7, "07-Após feriado local"},
    {8, "08-Em cartório"},
    {9, "09-Pagamento Parcial"},
};

// Three-digit rejection reasons used whenever the layout is not 240. A code missing here, such as
// 23, is described as "023 - Outros Motivos".
const MotivoTexto kRejeicoes400[] = {
    {1, "001-NOSSO NUMERO NAO NUMERICO"},
    {2, "002-VALOR DO ABATIMENTO NAO NUMERICO"},
    {3, "003-DATA VENCIMENTO NAO NUMERICA"},
    {4, "004-CONTA COBRANCA NAO NUMERICA"},
    {5, "005-CODIGO DA CARTEIRA NAO NUMERICO"},
    {6, "006-CODIGO DA CARTEIRA INVALIDO"},
    {7, "007-ESPECIE DO DOCUMENTO INVALIDA"},
    {8, "008-UNIDADE DE VALOR NAO NUMERICA"},
    {9, "009-UNIDADE DE VALOR INVALIDA"},
    {10, "010-CODIGO PRIMEIRA INSTRUCAO NAO NUMERICA"},
    {11, "011-CODIGO SEGUNDA INSTRUCAO NAO NUMERICA"},
    {12, "012-VALOR DO TITULO EM OUTRA UNIDADE"},
    {13, "013-VALOR DO TITULO NAO NUMERICO"},
    {14, "014-VALOR DE MORA NAO NUMERICO"},
    {15, "015-DATA EMISSAO NAO NUMERICA"},
    {16, "016-DATA DE VENCIMENTO INVALIDA"},
    {17, "017-CODIGO DA AGENCIA COBRADORA NAO NUMERICA"},
    {18, "018-VALOR DO IOC NAO NUMERICO"},
    {19, "019-NUMERO DO CEP NAO NUMERICO"},
    {20, "020-TIPO INSCRICAO NAO NUMERICO"},
    {21, "021-NUMERO DO CGC OU CPF NAO NUMERICO"},
    {22, "022-CODIGO OCORRENCIA INVALIDO"},
    {24, "024-TOTAL PARCELA NAO NUMERICO"},
    {25, "025-VALOR DESCONTO NAO NUMERICO"},
    {26, "026-CODIGO BANCO COBRADOR INVALIDO"},
    {27, "027-NUMERO PARCELAS CARNE NAO NUMERICO"},
    {28, "028-NUMERO PARCELAS CARNE ZERADO"},
    {29, "029-VALOR DE MORA INVALIDO"},
    {30, "030-DT VENC MENOR DE 15 DIAS DA DT PROCES"},
    {39, "039-PERFIL NAO ACEITA TITULO EM BCO CORRESP"},
    {41, "041-AGENCIA COBRADORA NAO ENCONTRADA"},
    {42, "042-CONTA COBRANCA INVALIDA"},
    {43, "043-NAO BAIXAR, COMPL. INFORMADO INVALIDO"},
    {44, "044-NAO PROTESTAR, COMPL. INFORMADO INVALIDO"},
    {45, "045-QTD DE DIAS DE BAIXA NAO PREENCHIDO"},
    {46, "046-QTD DE DIAS PROTESTO NAO PREENCHIDO"},
    {47, "047-TOT PARC. INF. NAO BATE C/ QTD PARC GER"},
    {48, "048-CARNE COM PARCELAS COM ERRO"},
    {49, "049-SEU NUMERO NAO CONFERE COM O CARNE"},
    {51, "051-TITULO NAO ENCONTRADO"},
    {52, "052-OCOR.  NAO ACATADA, TITULO  LIQUIDADO"},
    {53, "053-OCOR. NAO ACATADA, TITULO BAIXADO"},
    {54, "054-TITULO COM ORDEM DE PROTESTO JA EMITIDA"},
    {55, "055-OCOR. NAO ACATADA, TITULO JA PROTESTADO"},
    {56, "056-OCOR. NAO ACATADA, TIT. NAO VENCIDO"},
    {57, "057-CEP DO SACADO INCORRETO"},
    {58, "058-CGC/CPF INCORRETO"},
    {59, "059-INSTRUCAO ACEITA SO P/ COBRANCA SIMPLES"},
    {60, "060-ESPECIE DOCUMENTO NAO PROTESTAVEL"},
    {61, "061-CEDENTE SEM CARTA DE PROTESTO"},
    {62, "062-SACADO NAO PROTESTAVEL"},
    {63, "063-CEP NAO ENCONTRADO NA TABELA DE PRACAS"},
    {64, "064-TIPO DE COBRANCA NAO PERMITE PROTESTO"},
    {65, "065-PEDIDO SUSTACAO JA SOLICITADO"},
    {66, "066-SUSTACAO PROTESTO FORA DE PRAZO"},
    {67, "067-CLIENTE NAO TRANSMITE REG. DE OCORRENCIA"},
    {68, "068-TIPO DE VENCIMENTO INVALIDO"},
    {69, "069-PRODUTO DIFERENTE DE COBRANCA SIMPLES"},
    {70, "070-DATA PRORROGACAO MENOR QUE DATA VENCTO"},
    {71, "071-DATA ANTECIPACAO MAIOR QUE DATA VENCTO"},
    {72, "072-DATA DOCUMENTO SUPERIOR A DATA INSTRUCAO"},
    {73, "073-ABATIMENTO MAIOR/IGUAL AO VALOR TITULO"},
    {74, "074-PRIM. DESCONTO MAIOR/IGUAL VALOR TITULO"},
    {75, "075-SEG. DESCONTO MAIOR/IGUAL VALOR TITULO"},
    {76, "076-TERC. DESCONTO MAIOR/IGUAL VALOR TITULO"},
    {77, "077-DESC. POR ANTEC. MAIOR/IGUAL VLR TITULO"},
    {78, "078-NAO EXISTE ABATIMENTO P/ CANCELAR"},
    {79, "079-NAO EXISTE PRIM. DESCONTO P/ CANCELAR"},
    {80, "080-NAO EXISTE SEG. DESCONTO P/ CANCELAR"},
    {81, "081-NAO EXISTE TERC. DESCONTO P/ CANCELAR"},
    {82, "082-NAO EXISTE DESC. POR ANTEC. P/ CANCELAR"},
    {84, "084-JA EXISTE SEGUNDO DESCONTO"},
    {85, "085-JA EXISTE TERCEIRO DESCONTO"},
    {86, "086-DATA SEGUNDO DESCONTO INVALIDA"},
    {87, "087-DATA TERCEIRO DESCONTO INVALIDA"},
    {89, "089-DATA MULTA MENOR/IGUAL QUE VENCIMENTO"},
    {90, "090-JA EXISTE DESCONTO POR DIA ANTECIPACAO"},
    {91, "091-JA EXISTE CONCESSAO DE DESCONTO"},
    {92, "092-NOSSO NUMERO JA CADASTRADO"},
    {93, "093-VALOR DO TITULO NAO INFORMADO"},
    {94, "094-VALOR TIT. EM OUTRA MOEDA NAO INFORMADO"},
    {95, "095-PERFIL NAO ACEITA VALOR TITULO ZERADO"},
    {96, "096-ESPECIE DOCTO NAO PERMITE PROTESTO"},
    {97, "097-ESPECIE DOCTO NAO PERMITE IOC ZERADO"},
    {98, "098-DATA EMISSAO INVALIDA"},
    {99, "099-REGISTRO DUPLICADO NO MOVIMENTO DIARIO"},
    {100, "100-DATA EMISSAO MAIOR QUE A DATA VENCIMENTO"},
    {101, "101-NOME DO SACADO NÃO INFORMADO"},
    {102, "102-ENDERECO DO SACADO NAO INFORMADO"},
    {103, "103-MUNICIPIO DO SACADO NAO INFORMADO"},
    {104, "104-UNIDADE DA FEDERACAO NAO INFORMADA"},
    {105, "105-TIPO INSCRICAO NAO EXISTE"},
    {106, "106-CGC/CPF NAO INFORMADO"},
    {107, "107-UNIDADE DA FEDERACAO INCORRETA"},
    {108, "108-DIGITO CGC/CPF INCORRETO"},
    {109, "109-VALOR MORA TEM QUE SER ZERO (TIT = ZERO)"},
    {110, "110-DATA PRIMEIRO DESCONTO INVALIDA"},
    {111, "111-DATA DESCONTO NAO NUMERICA"},
    {112, "112-VALOR DESCONTO NAO INFORMADO"},
    {113, "113-VALOR DESCONTO INVALIDO"},
    {114, "114-VALOR ABATIMENTO NAO INFORMADO"},
    {115, "115-VALOR ABATIMENTO MAIOR VALOR TITULO"},
    {116, "116-DATA MULTA NAO NUMERICA"},
    {117, "117-VALOR DESCONTO MAIOR VALOR TITULO"},
    {118, "118-DATA MULTA NAO INFORMADA"},
    {119, "119-DATA MULTA MAIOR QUE DATA DE VENCIMENTO"},
    {120, "120-PERCENTUAL MULTA NAO NUMERICO"},
    {121, "121-PERCENTUAL MULTA NAO INFORMADO"},
    {122, "122-VALOR IOF MAIOR QUE VALOR TITULO"},
    {123, "123-CEP DO SACADO NAO NUMERICO"},
    {124, "124-CEP SACADO NAO ENCONTRADO"},
    {126, "126-CODIGO P. BAIXA / DEVOL. INVALIDO"},
    {127, "127-CODIGO P. BAIXA / DEVOL. NAO NUMERICA"},
    {128, "128-CODIGO PROTESTO INVALIDO"},
    {129, "129-ESPEC DE DOCUMENTO NAO NUMERICA"},
    {130, "130-FORMA DE CADASTRAMENTO NAO NUMERICA"},
    {131, "131-FORMA DE CADASTRAMENTO INVALIDA"},
    {132, "132-FORMA CADAST. 2 INVALIDA PARA CARTEIRA 3"},
    {133, "133-FORMA CADAST. 2 INVALIDA PARA CARTEIRA 4"},
    {134, "134-CODIGO DO MOV. REMESSA NAO NUMERICO"},
    {135, "135-CODIGO DO MOV. REMESSA INVALIDO"},
    {136, "136-CODIGO BCO NA COMPENSACAO NAO NUMERICO"},
    {138, "138-NUM. LOTE REMESSA(DETALHE) NAO NUMERICO"},
    {140, "140-COD. SEQUEC.DO REG. DETALHE INVALIDO"},
    {141, "141-NUM. SEQ. REG. DO LOTE NAO NUMERICO"},
    {142, "142-NUM.AG.CEDENTE/DIG.NAO NUMERICO"},
    {144, "144-TIPO DE DOCUMENTO NAO NUMERICO"},
    {145, "145-TIPO DE DOCUMENTO INVALIDO"},
    {146, "146-CODIGO P. PROTESTO NAO NUMERICO"},
    {147, "147-QTDE DE DIAS P. PROTESTO INVALIDO"},
    {148, "148-QTDE DE DIAS P. PROTESTO NAO NUMERICO"},
    {149, "149-CODIGO DE MORA INVALIDO"},
    {150, "150-CODIGO DE MORA NAO NUMERICO"},
    {151, "151-VL.MORA IGUAL A ZEROS P. COD.MORA 1"},
    {152, "152-VL. TAXA MORA IGUAL A ZEROS P.COD MORA 2"},
    {154, "154-VL. MORA NAO NUMERICO P. COD MORA 1"},
    {155, "155-VL. TAXA MORA NAO NUMERICO P.COD MORA 2"},
    {156, "156-VL. MORA DIFERENTE DE ZEROS P.COD MORA 3"},
    {157, "157-COD. DESC. NAO NUMERICO"},
    {158, "158-VL. DESC. NAO NUMERICO"},
    {160, "160-CODIGO DE DESCONTO INVALIDO"},
    {161, "161-VL. DESC. IGUAL A ZEROS P. COD DESC 1"},
    {162, "162-DATA DESCONTO NAO NUMERICA P. COD DESC 1"},
    {163, "163-DATA DESCONTO INVALIDA P. COD DESC 1"},
    {164, "164-VL. DESC. DIFERENTE DE ZEROS P. COD DESC 0"},
    {165, "165-DATA DESCONTO DIFERENTE DE ZEROS P. COD DESC 0"},
    {166, "166-VL. ABATIMENTO NAO NUMERICO"},
    {167, "167-VL. IOF NAO NUMERICO"},
    {168, "168-NOME DO SACADO NAO INFORMADO"},
    {169, "169-ENDERECO DO SACADO NAO INFORMADO"},
    {170, "170-CIDADE DO SACADO NAO INFORMADA"},
    {199, "199-TIPO INSC.SACADOR/AVALISTA INVALIDO"},
    {200, "200-NUM.INSC.(CGC)SACADOR/AVAL.NAO NUMERICO"},
    {201, "201-NUM.INSC.(CGC)SACADOR/AVAL.INVALIDO"},
    {202, "202-NOME SACADOR/AVALISTA NAO INFORMADO"},
    {218, "218-BCO COMPENSACAO NAO NUMERICO (D3Q)"},
    {219, "219-BCO COMPENSACAO INVALIDO (D3Q)"},
    {220, "220-NUM. DO LOTE REMESSA NAO NUMERICO(D3Q)"},
    {221, "221-NUM. SEQ. REG. NO LOTE (D3Q)"},
    {222, "222-TIPO INSC.SACADO NAO NUMERICO (D3Q)"},
    {223, "223-TIPO INSC.SACADO INVALIDO (D3Q)"},
    {224, "224-NUM.INSC.SACADO NAO NUMERICO (D3Q)"},
    {225, "225-NUM.INSC.SAC.INV.P.TIPO INSC.0 E 9(D3Q)"},
    {226, "226-NUM.BCO COMPENSACAO NAO NUMERICO (D3R)"},
    {228, "228-NUM. LOTE REMESSA NAO NUMERICO (D3R)"},
    {229, "229-NUM. SEQ. REG. LOTE NAO NUMERICO (D3R)"},
    {246, "246-COD.BCO COMPENSACAO NAO NUMERICO (D3P)"},
    {247, "247-COD.BCO COMPENSACAO INVALIDO (D3P)"},
    {248, "248-NUM.LOTE REMESSA NAO NUMERICO (D3P)"},
    {249, "249-NUM.SEQ.DO REG.LOTE NAO NUMERICO (D3P)"},
    {250, "250-COD.MOV.REMESSA NAO NUMERICO (D3P)"},
    {251, "251-COD.MOV.REMESSA INVALIDO (D3P)"},
    {252, "252-CODIGO DE MORA NAO NUMERICO (D3P)"},
    {253, "253-CODIGO DE MORA INVALIDO (D3P)"},
    {254, "254-DATA DE MORA NAO NUMERICA (D3P)"},
    {258, "258-VL.MORA NAO NUMERICO P.COD=4(D3P)"},
    {259, "259-VL.MORA INV.P.COD=4(D3P)"},
    {260, "260-VL.OUTROS NAO NUMERICO P.COD=1(D3P)"},
    {261, "261-VL.OUTROS INV.P.COD.MORA = 1(D3P)"},
};

// Linear search for the first pair with the given code, returning nullptr when none matches.
// Because the array is taken by reference, its length N is known at compile time and no separate
// size argument is needed.
template <std::size_t N>
const CodigoTipo* porCodigo(const CodigoTipo (&t)[N], int codigo) {
    for (const CodigoTipo& c : t)
        if (c.codigo == codigo) return &c;
    return nullptr;
}

// Reverse of porCodigo: returns the first pair carrying the given type, or nullptr when none does.
// Table order decides which code wins for a type listed more than once.
template <std::size_t N>
const CodigoTipo* porTipo(const CodigoTipo (&t)[N], TRIRiTipoOcorrencia tipo) {
    for (const CodigoTipo& c : t)
        if (c.tipo == tipo) return &c;
    return nullptr;
}

}  // namespace

// ---- Return files ----

int TRIRiBancoSantander::DefinePosicaoNossoNumeroRetorno() { return boleto().LayoutRemessa() == c240 ? 41 : 63; }

// Returns the nosso número taken from a 240 T-segment line. The start column comes from
// DefinePosicaoNossoNumeroRetorno: with the 240 layout it is column 41, so a 13-character read is
// retorno.mid(40, 13).
QString TRIRiBancoSantander::DefineNossoNumeroRetorno(const QString& retorno) {
    const int tamanho = boleto().LerNossoNumeroCompleto() ? 13 : 12;
    // Widens the maximum length as a side effect that outlives this call. LerRetorno240 therefore
    // puts it back to 12 after every line and on exit.
    fpTamanhoMaximoNossoNum = tamanho;
    return retorno.mid(DefinePosicaoNossoNumeroRetorno() - 1, tamanho);
}

void TRIRiBancoSantander::LerRetorno240(const QStringList& ARetorno) {
    // An empty list is rejected before ARetorno[0] is indexed. A non-numeric bank field parses to
    // -1, so it fails the comparison with fpNumero.
    if (ARetorno.isEmpty() || NumeroRetorno(col(ARetorno[0], 1, 3), -1) != fpNumero)
        throw ERIRiBoletoException(boleto().NomeArqRetorno() + QStringLiteral("não é um arquivo de retorno do banco\r\n") +
                                   fpNome);
    // Runs with the expected width of 240 before any header column is read by fixed offset.
    ConferirLinhasRetorno(ARetorno, 240);
    TRIRiBoleto& comp = boleto();
    TRIRiCedente& c = cedente();
    const QString& h = ARetorno[0];
    // Column 17 equal to "1" marks a CPF holder. The document is then columns 22 to 32 (11
    // characters); otherwise it is columns 19 to 32 (14 characters).
    const bool cpf = col(h, 17, 17) == QLatin1String("1");
    const QString codigo = col(h, 53, 61);
    const QString nome = col(h, 73, 102);
    const QString agencia = col(h, 33, 36);
    const QString agenciaDigito = col(h, 37, 37);
    // rightJustified only pads and never truncates. A 6-digit account with fpTamanhoConta 9
    // becomes "000" plus the 6 digits, while a value longer than the width stays as it is.
    const QString conta = digitosTexto(col(h, 38, 46)).rightJustified(fpTamanhoConta, u'0');
    const QString contaDigito = col(h, 47, 47);
    const QString documento = cpf ? col(h, 22, 32) : col(h, 19, 32);

    // Validation runs before anything on the cedente is changed.
    ValidarDadosRetorno(agencia, conta, documento);
    // The beneficiary takes the file's data only when its document is accepted.
    const TRIRiPessoa tipoAnterior = c.TipoInscricao();
    c.setTipoInscricao(cpf ? pFisica : pJuridica);
    try {
        c.setCNPJCPF(documento);
    } catch (const ERIRiBoletoException&) {
        // Puts back the old inscription type before rethrowing. The cedente then keeps its
        // previous type and none of the header fields below are applied.
        c.setTipoInscricao(tipoAnterior);
        throw;
    }
    c.setNome(nome);
    c.setCodigoCedente(codigo);
    c.setAgencia(agencia);
    c.setAgenciaDigito(agenciaDigito);
    c.setConta(conta);
    c.setContaDigito(contaDigito);

    // The list is cleared only after the header has been accepted, so a rejected file leaves the
    // titles already loaded in place.
    comp.ListadeBoletos().Clear();
    // The file date is read from an 8-character field. A non-numeric file number becomes 0.
    comp.setDataArquivo(DataRetorno(col(h, 144, 151)));
    comp.setNumeroArquivo(int(NumeroRetorno(col(h, 158, 163), 0)));

    // Points to the title created by the last T segment. U and Y segments fill that title, and any
    // that come before the first T are skipped.
    TRIRiTitulo* atual = nullptr;
    // Scope guard that resets the nosso número length to 12 when the function leaves, including
    // when an exception escapes the loop.
    struct Restaurar {
        TRIRiBancoSantander& l;
        ~Restaurar() { l.fpTamanhoMaximoNossoNum = 12; }
    } restaurar{*this};
    // Skips index 0, the header, and the last line, the trailer. With 5 lines, i runs from 1 to 3.
    // A line whose column 14 is not T, U or Y changes nothing.
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        const QString segmento = col(l, 14, 14);
        try {
            if (segmento == QLatin1String("T")) {
                TRIRiTitulo& t = comp.CriarTituloNaLista();
                atual = &t;
                // Width is 13 or 12 depending on LerNossoNumeroCompleto. This call also sets
                // fpTamanhoMaximoNossoNum, which is reset at the end of the iteration.
                t.setNossoNumero(DefineNossoNumeroRetorno(l));
                t.setNumeroDocumento(col(l, 55, 69));
                t.setSeuNumero(col(l, 101, 125));
                t.setCarteira(col(l, 54, 54));
                t.setVencimento(DataRetorno(col(l, 70, 77)));
                t.setValorDocumento(ValorRetornoConferido(l, 78, 92));
                t.setValorDespesaCobranca(ValorRetornoConferido(l, 194, 208));
                // Column 128 equal to "1" means a CPF taken from columns 133 to 143. Any other
                // value reads columns 129 to 143 as a company document.
                if (col(l, 128, 128) == QLatin1String("1")) {
                    t.Sacado().setPessoa(pFisica);
                    t.Sacado().setCNPJCPF(col(l, 133, 143).trimmed());
                } else {
                    t.Sacado().setPessoa(pJuridica);
                    t.Sacado().setCNPJCPF(col(l, 129, 143).trimmed());
                }
                t.Sacado().setNomeSacado(col(l, 144, 183).trimmed());

                // A blank or non-numeric code parses to 0, which falls to the default branch and
                // sets no type.
                const int codigoOcorrencia = int(NumeroRetorno(col(l, 16, 17), 0));
                // These six codes also read rejection or liquidation reasons. The type starts as a
                // refused registration, which stays the result for code 3. Code 26 becomes a
                // rejected instruction, 30 rejected data, and 17 liquidation after write-off.
                // Codes 6 and 9 go through CodOcorrenciaToTipo, which with the 240 layout gives
                // toRetornoLiquidado and toRetornoBaixaAutomatica.
                switch (codigoOcorrencia) {
                case 3:
                case 6:
                case 9:
                case 17:
                case 26:
                case 30: {
                    TRIRiTipoOcorrencia tipo = toRetornoRegistroRecusado;
                    if (codigoOcorrencia == 26) tipo = toRetornoInstrucaoRejeitada;
                    else if (codigoOcorrencia == 30) tipo = toRetornoAlteracaoDadosRejeitados;
                    else if (codigoOcorrencia == 6 || codigoOcorrencia == 9) tipo = CodOcorrenciaToTipo(codigoOcorrencia);
                    else if (codigoOcorrencia == 17) tipo = toRetornoLiquidadoAposBaixaOuNaoRegistro;
                    t.OcorrenciaOriginal().setTipo(tipo);
                    // Reads up to five 2-character reasons starting at column 209. For k = 2 this
                    // is mid(212, 2), which covers columns 213 and 214. Blank, "00" or non-numeric
                    // slots parse to 0 or less and are skipped.
                    for (int k = 0; k < 5; ++k) {
                        const QString motivo = l.mid(208 + 2 * k, 2);
                        const qint64 n = NumeroRetorno(motivo, 0);
                        if (n <= 0) continue;
                        // Stores the raw two characters, keeping the leading zero, as in "03". The
                        // description is built from the parsed number.
                        t.MotivoRejeicaoComando() << motivo;
                        // With the 240 layout, a refused registration uses kRejeicoes240, code 6
                        // uses kLiquidacao240, and the other types go to OutrosMotivos. With the
                        // 400 layout configured, every reason uses kRejeicoes400.
                        t.DescricaoMotivoRejeicaoComando() << CodMotivoRejeicaoToDescricao(tipo, int(n));
                    }
                    break;
                }
                case 2:
                case 11:
                case 12:
                case 13:
                // These codes depend on the configured layout through CodOcorrenciaToTipo. The
                // codes in the cases below are hard-wired and do not depend on the layout.
                case 14: t.OcorrenciaOriginal().setTipo(CodOcorrenciaToTipo(codigoOcorrencia)); break;
                case 4: t.OcorrenciaOriginal().setTipo(toRetornoTransferenciaCarteiraEntrada); break;
                case 5: t.OcorrenciaOriginal().setTipo(toRetornoTransferenciaCarteiraBaixa); break;
                case 19: t.OcorrenciaOriginal().setTipo(toRetornoRecebimentoInstrucaoProtestar); break;
                case 20: t.OcorrenciaOriginal().setTipo(toRetornoRecebimentoInstrucaoSustarProtesto); break;
                case 23: t.OcorrenciaOriginal().setTipo(toRetornoEntradaEmCartorio); break;
                case 24: t.OcorrenciaOriginal().setTipo(toRetornoRetiradoDeCartorio); break;
                case 25: t.OcorrenciaOriginal().setTipo(toRetornoBaixaPorProtesto); break;
                case 27: t.OcorrenciaOriginal().setTipo(toRetornoAlteracaoUsoCedente); break;
                case 28: t.OcorrenciaOriginal().setTipo(toRetornoDebitoTarifas); break;
                case 29: t.OcorrenciaOriginal().setTipo(toRetornoOcorrenciasDoSacado); break;
                case 32: t.OcorrenciaOriginal().setTipo(toRetornoIOFInvalido); break;
                case 51: t.OcorrenciaOriginal().setTipo(toRetornoTituloDDAReconhecidoPagador); break;
                case 52: t.OcorrenciaOriginal().setTipo(toRetornoTituloDDANaoReconhecidoPagador); break;
                case 53: t.OcorrenciaOriginal().setTipo(toRetornoTituloDDARecusadoCIP); break;
                // Codes not listed, including 35 to 37 and 61, set no type here.
                default: break;
                }
            } else if (atual && segmento == QLatin1String("U")) {
                TRIRiTitulo& t = *atual;
                t.setValorMoraJuros(ValorRetornoConferido(l, 18, 32).toDouble());
                t.setValorDesconto(ValorRetornoConferido(l, 33, 47));
                t.setValorAbatimento(ValorRetornoConferido(l, 48, 62));
                t.setValorIOF(ValorRetornoConferido(l, 63, 77));
                t.setValorPago(ValorRetornoConferido(l, 78, 92));
                t.setValorRecebido(ValorRetornoConferido(l, 93, 107));
                t.setValorOutrasDespesas(ValorRetornoConferido(l, 108, 122));
                t.setValorOutrosCreditos(ValorRetornoConferido(l, 123, 137));
                // The occurrence date is in columns 138 to 145 and the credit date in columns 146
                // to 153, both read by DataRetorno.
                t.setDataOcorrencia(DataRetorno(col(l, 138, 145)));
                t.setDataCredito(DataRetorno(col(l, 146, 153)));
            } else if (atual && segmento == QLatin1String("Y") && col(l, 18, 19) == QLatin1String("03")) {
                const QString url = col(l, 82, 158).trimmed();
                const QString txId = col(l, 159, 193).trimmed();
                // The dynamic QR code is built only when both fields are non-blank after trimming.
                if (!url.isEmpty() && !txId.isEmpty()) atual->QrCode().PIXQRCodeDinamico(url, txId, *atual);
            }
        } catch (const ERIRiBoletoException& e) {
            fpTamanhoMaximoNossoNum = 12;
            falhaNaLinhaRetorno(i + 1, e.mensagem());
        }
        // Resetting after every iteration keeps a 13-character nosso número from one T line from
        // affecting the lines after it.
        fpTamanhoMaximoNossoNum = 12;
    }
}

void TRIRiBancoSantander::LerRetorno400(const QStringList& ARetorno) {
    // An empty list or a non-numeric field in header columns 77 to 79 gives -1. Only bank numbers
    // 33 and 353 pass; anything else goes to retornoDeOutroBanco.
    const qint64 banco = ARetorno.isEmpty() ? -1 : NumeroRetorno(col(ARetorno[0], 77, 79), -1);
    if (banco != 33 && banco != 353) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 400);
    // At least two lines are required because agency, account and document come from the first
    // detail line, index 1, rather than from the header.
    if (ARetorno.size() < 2)
        throw ERIRiBoletoException(QStringLiteral("O arquivo de retorno não tem registros de títulos."));
    TRIRiBoleto& comp = boleto();
    TRIRiCedente& c = cedente();
    const QString& h = ARetorno[0];
    const QString& primeira = ARetorno[1];
    const QString nome = col(h, 47, 76).trimmed();
    const QString codigo = col(h, 109, 117);
    const QString agencia = col(primeira, 18, 21).trimmed();
    // The account is the digits of columns 22 to 29 followed by column 384, then zero-padded. For
    // example, "01234567" plus "8" gives "012345678", and column 385 is taken as the check digit.
    const QString conta =
        digitosTexto(col(primeira, 22, 29).trimmed() + col(primeira, 384, 384)).rightJustified(fpTamanhoConta, u'0');
    const QString contaDigito = col(primeira, 385, 385);
    // Columns 2 and 3 equal to 1 mean a CPF, read from columns 7 to 17. Otherwise the 14
    // characters in columns 4 to 17 are read.
    const bool cpf = NumeroRetorno(col(primeira, 2, 3), 0) == 1;
    const QString documento = cpf ? col(primeira, 7, 17) : col(primeira, 4, 17);

    ValidarDadosRetorno(agencia, conta, documento);
    // Same rollback as in the 240 reader: on a rejected document the previous inscription type is
    // put back and the exception propagates.
    const TRIRiPessoa tipoAnterior = c.TipoInscricao();
    c.setTipoInscricao(cpf ? pFisica : pJuridica);
    try {
        c.setCNPJCPF(documento);
    } catch (const ERIRiBoletoException&) {
        c.setTipoInscricao(tipoAnterior);
        throw;
    }
    c.setNome(nome);
    c.setAgencia(agencia);
    // The agency digit is always set to "0", whatever the file contains.
    c.setAgenciaDigito(QStringLiteral("0"));
    c.setConta(conta);
    c.setContaDigito(contaDigito);
    c.setCodigoCedente(codigo);
    // The header date is a 6-character field, and the same date is copied as the credit posting
    // date of the file.
    comp.setDataArquivo(DataRetorno(col(h, 95, 100)));
    comp.setDataCreditoLanc(comp.DataArquivo());
    comp.setNumeroArquivo(int(NumeroRetorno(col(h, 392, 394), 0)));

    comp.ListadeBoletos().Clear();
    // Same range as the 240 reader, header and last line excluded. Only lines starting with '1'
    // become titles.
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        if (!l.startsWith(u'1')) continue;
        try {
            TRIRiTitulo& t = comp.CriarTituloNaLista();
            t.setSeuNumero(col(l, 38, 62));
            // The nosso número here is a fixed 7 characters, so fpTamanhoMaximoNossoNum is never
            // touched on this path.
            t.setNossoNumero(col(l, 63, 69));
            t.setCarteira(col(l, 108, 108));
            // The result depends on the configured layout. Code 17 gives
            // toRetornoLiquidadoEmCartorio with the 400 layout but
            // toRetornoLiquidadoAposBaixaOuNaoRegistro if the layout is 240.
            const TRIRiTipoOcorrencia tipo = CodOcorrenciaToTipo(int(NumeroRetorno(col(l, 109, 110), 0)));
            t.OcorrenciaOriginal().setTipo(tipo);
            t.setDataOcorrencia(DataRetorno(col(l, 111, 116)));
            t.setNumeroDocumento(col(l, 117, 126));
            // A non-zero value in columns 135 and 136 signals reasons, read as three 3-character
            // slots from column 137. For k = 2 this is mid(142, 3), which covers columns 143 to
            // 145. Blank slots are skipped, and a non-blank non-numeric slot is kept with code 0.
            if (NumeroRetorno(col(l, 135, 136), 0) > 0) {
                for (int k = 0; k < 3; ++k) {
                    const QString motivo = l.mid(136 + 3 * k, 3);
                    if (motivo.trimmed().isEmpty()) continue;
                    t.MotivoRejeicaoComando() << motivo;
                    t.DescricaoMotivoRejeicaoComando()
                        << CodMotivoRejeicaoToDescricao(tipo, int(NumeroRetorno(motivo, 0)));
                }
            }
            t.setVencimento(DataRetorno(col(l, 147, 152)));
            t.setValorDocumento(ValorRetornoConferido(l, 153, 165));
            // A two-character species code such as "01" becomes "DM". An unknown or non-numeric
            // code gives an empty string.
            t.setEspecieDoc(CodEspecieDocToTipo(col(l, 174, 175)));
            t.setValorDespesaCobranca(ValorRetornoConferido(l, 176, 188));
            t.setValorOutrasDespesas(ValorRetornoConferido(l, 189, 201));
            // Mora is the sum of two fields, columns 202 to 214 and 267 to 279, added before
            // conversion to double.
            t.setValorMoraJuros((ValorRetornoConferido(l, 202, 214) + ValorRetornoConferido(l, 267, 279)).toDouble());
            t.setValorIOF(ValorRetornoConferido(l, 215, 227));
            t.setValorAbatimento(ValorRetornoConferido(l, 228, 240));
            t.setValorDesconto(ValorRetornoConferido(l, 241, 253));
            t.setValorRecebido(ValorRetornoConferido(l, 254, 266));
            t.setValorOutrosCreditos(ValorRetornoConferido(l, 280, 292));
            // Only "N" gives atNao. A blank or any other character counts as atSim.
            t.setAceite(col(l, 294, 294) == QLatin1String("N") ? atNao : atSim);
            // A credit date that is blank or all zeros parses to 0 and leaves the title's credit
            // date unset.
            if (NumeroRetorno(col(l, 296, 301), 0) != 0) t.setDataCredito(DataRetorno(col(l, 296, 301)));
            t.Sacado().setNomeSacado(col(l, 302, 337));
        } catch (const ERIRiBoletoException& e) {
            // Reports the failing line as i + 1 and continues with the next detail line.
            falhaNaLinhaRetorno(i + 1, e.mensagem());
        }
    }
}

// ---- Code tables ----

QString TRIRiBancoSantander::TipoOcorrenciaToCodRemessa(TRIRiTipoOcorrencia TipoOcorrencia) {
    // The 240 layout has its own codes for granting and cancelling a discount and for changing
    // other data. With the 400 layout, these three operations, and any unlisted type, all give
    // "01".
    const bool c240Layout = boleto().LayoutRemessa() == c240;
    switch (TipoOcorrencia) {
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaConcederDesconto: return c240Layout ? QStringLiteral("10") : QStringLiteral("01");
    case toRemessaCancelarDesconto: return c240Layout ? QStringLiteral("11") : QStringLiteral("01");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("18");
    case toRemessaAlterarNumeroControle: return QStringLiteral("08");
    case toRemessaAlterarControleParticipante: return QStringLiteral("07");
    case toRemessaNaoProtestar: return QStringLiteral("98");
    case toRemessaAlterarOutrosDados: return c240Layout ? QStringLiteral("31") : QStringLiteral("01");
    case toRemessaAlterarValorMinimo: return QStringLiteral("48");
    case toRemessaAlterarValorMaximo: return QStringLiteral("49");
    case toRemessaAlteracaoValorNominal: return QStringLiteral("47");
    default: return QStringLiteral("01");
    }
}

// Inverse of TipoOcorrenciaToCodRemessa that ignores the layout. Code 1, and any unknown code,
// gives toRemessaRegistrar, so the 400-layout "01" of a discount change also reads back as a
// registration.
TRIRiTipoOcorrencia TRIRiBancoSantander::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
    switch (CodOcorrencia) {
    case 2: return toRemessaBaixar;
    case 4: return toRemessaConcederAbatimento;
    case 5: return toRemessaCancelarAbatimento;
    case 6: return toRemessaAlterarVencimento;
    case 7: return toRemessaAlterarControleParticipante;
    case 8: return toRemessaAlterarNumeroControle;
    case 9: return toRemessaProtestar;
    case 10: return toRemessaConcederDesconto;
    case 11: return toRemessaCancelarDesconto;
    case 18: return toRemessaCancelarInstrucaoProtesto;
    case 31: return toRemessaAlterarOutrosDados;
    case 47: return toRemessaAlteracaoValorNominal;
    case 48: return toRemessaAlterarValorMinimo;
    case 49: return toRemessaAlterarValorMaximo;
    case 98: return toRemessaNaoProtestar;
    default: return toRemessaRegistrar;
    }
}

// The layout table is searched first, then kRetornoComum. For example, 24 gives
// toRetornoRetiradoDeCartorio with the 240 layout but toRetornoCustasCartorio with the 400 layout,
// and an unknown code gives toRetornoOutrasOcorrencias.
TRIRiTipoOcorrencia TRIRiBancoSantander::CodOcorrenciaToTipo(int CodOcorrencia) {
    const CodigoTipo* c = boleto().LayoutRemessa() == c240 ? porCodigo(kRetorno240, CodOcorrencia)
                                                           : porCodigo(kRetorno400, CodOcorrencia);
    if (!c) c = porCodigo(kRetornoComum, CodOcorrencia);
    return c ? c->tipo : toRetornoOutrasOcorrencias;
}

// Two-digit code for a type, searched in the same order as CodOcorrenciaToTipo.
// toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual gives "91" with the 240 layout and "62"
// with the 400 layout. A type found in no table gives "02".
QString TRIRiBancoSantander::TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) {
    const CodigoTipo* c = boleto().LayoutRemessa() == c240 ? porTipo(kRetorno240, TipoOcorrencia)
                                                           : porTipo(kRetorno400, TipoOcorrencia);
    if (!c) c = porTipo(kRetornoComum, TipoOcorrencia);
    return c ? QString::number(c->codigo).rightJustified(2, u'0') : QStringLiteral("02");
}

// Goes through TipoOcorrenciaToCod, so a type with no code gets the text for 02, "02-Entrada
// Tít.Confirmada". With the 400 layout, toRetornoRecebimentoInstrucaoProtestar maps to 25 and
// reads "25-Protestar Título".
QString TRIRiBancoSantander::TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) {
    const int codigo = int(NumeroRetorno(TipoOcorrenciaToCod(TipoOcorrencia), 0));
    QString texto = boleto().LayoutRemessa() == c240 ? TextoDoCodigo(kTextos240, codigo)
                                                     : TextoDoCodigo(kTextos400, codigo);
    if (texto.isEmpty()) texto = TextoDoCodigo(kTextosComuns, codigo);
    return texto;
}

// With the 240 layout, the occurrence type decides the table: refusals use kRejeicoes240,
// liquidations use kLiquidacao240, and everything else goes to OutrosMotivos. With any other
// layout, the type is ignored and only kRejeicoes400 is consulted.
QString TRIRiBancoSantander::CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo) {
    if (boleto().LayoutRemessa() == c240) {
        switch (TipoOcorrencia) {
        case toRetornoComandoRecusado:
        case toRetornoRegistroRecusado: return TextoDoCodigo(kRejeicoes240, CodMotivo);
        case toRetornoLiquidado:
        case toRetornoLiquidadoEmCartorio:
        case toRetornoLiquidadoPorConta:
        case toRetornoLiquidadoSaldoRestante:
        case toRetornoLiquidadoSemRegistro: return TextoDoCodigo(kLiquidacao240, CodMotivo);
        default: return OutrosMotivos(CodMotivo);
        }
    }
    const QString texto = TextoDoCodigo(kRejeicoes400, CodMotivo);
    // A code missing from kRejeicoes400 is padded to three digits, so 23 becomes "023 - Outros
    // Motivos".
    return texto.isEmpty() ? QString::number(CodMotivo).rightJustified(3, u'0') + QStringLiteral(" - Outros Motivos")
                           : texto;
}

QString TRIRiBancoSantander::CodEspecieDocToTipo(const QString& codigo) {
    // A non-numeric code parses to -1 and, like any unlisted number, returns an empty string.
    switch (NumeroRetorno(codigo, -1)) {
    case 1: return QStringLiteral("DM");
    case 2: return QStringLiteral("NP");
    case 3: return QStringLiteral("NS");
    case 5: return QStringLiteral("RC");
    case 6: return QStringLiteral("DS");
    case 7: return QStringLiteral("LS");
    case 8: return QStringLiteral("BDP");
    case 19: return QStringLiteral("BCC");
    default: return {};
    }
}

}  // namespace zc::boletos

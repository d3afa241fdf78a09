#pragma once
// Everything a DANFE page prints, already as text: the layouts (the template DANFE over its tables,
// the built-in portrait and landscape forms over the note) fill one of these and the same drawing
// routine lays it out, so every DANFE of the system has one geometry per orientation.

#include "fiscal/xml/FiscalCodes.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace zc::fiscal::danfe {

struct DanfeCelula {
    QString rotulo;
    QString valor;
    double largura = 0;  // share of the box width in design units; 0 takes what is left
    Qt::Alignment alinhamento = Qt::AlignLeft;
    bool destaque = false;  // grey background (total of the note)
};

struct DanfeBloco {
    QString titulo;
    QString tituloRotacionado;  // landscape: the rotated caption at the left of the box
    std::vector<std::vector<DanfeCelula>> linhas;
};

struct DanfeGrade {  // instalments and payments: caption row repeated per column, then slots
    QString titulo;
    QString tituloRotacionado;
    QStringList rotulos;                 // captions of one column ("Nº DUPLICATA", "VENC.", "VALOR")
    std::vector<QStringList> entradas;   // one per slot
    int colunas = 4;
};

struct DanfeColunaItem {
    QString rotulo;
    double largura = 0;
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

struct DanfeItem {
    QStringList celulas;  // one per column
    QString infAdicional; // printed on its own line under the row when not empty
};

struct DanfeView {
    bool paisagem = false;
    QString fontePadrao;     // family of the layout
    double tamanhoValores = 8;
    bool valoresNegrito = true;
    double tamanhoInfCompl = 8;
    double tamanhoRazaoSocial = 8;
    double tamanhoEndereco = 7;
    double alturaLinha = 30; // common row height H
    double alturaItem = 12;
    double margemSuperior = 30, margemInferior = 30, margemEsquerda = 23, margemDireita = 19;

    // Receipt stub (first page only).
    bool canhoto = true;
    xml::TPosRecibo posCanhoto = xml::prCabecalho;
    xml::TPosReciboLayout layoutCanhoto = xml::prlPadrao;
    QString canhotoFrase;
    QString canhotoResumo;  // empty: no summary
    QString chaveDigitos;   // also the bar stub's barcode

    // Pre-printed (continuous) form: the frames, fixed titles, issuer data and logo are on the paper;
    // only the values, numbers and barcodes print.
    bool formularioContinuo = false;

    // Header.
    QStringList emitenteNome;
    QStringList emitenteEndereco;
    QImage logo;
    // Where the logo goes: beside the issuer's address (the default), above the issuer's name, or
    // expanded over the issuer box (name and address then not printed) in areaLogo.
    enum class PosicaoLogo { Padrao, EmCima, Expandido };
    PosicaoLogo posicaoLogo = PosicaoLogo::Padrao;
    QRectF areaLogo;
    QString tpNF;
    QString numero;   // "Nº 000.000.123"
    QString serie;    // "SÉRIE 001"
    QString paginaPrefixo = QStringLiteral("fl. ");
    QString chaveFormatada;
    QString marcaStatus;          // red mark in the key box
    QStringList consulta;         // consultation lines shown
    QString chaveContingencia;    // second barcode (security paper)
    QString protocoloRotulo;
    QString protocoloValor;
    bool protocoloVisivel = true;
    QString natOp;
    std::vector<DanfeCelula> linhaInscricoes;

    // Marks and strips.
    QString faixaStatus;          // grey strip above the items on every page
    QString avisoContingencia;
    QString linhaContingencia;
    QString marcaHomologacao;     // grey mark in the additional-data area

    std::vector<DanfeBloco> blocos;  // recipient, places, invoice, taxes, transport, in print order
    std::vector<DanfeGrade> grades;  // instalments and payments, printed after the invoice block
    int posicaoGrades = 0;           // index in blocos before which the grids print

    QString tituloItens = QStringLiteral("DADOS DO PRODUTO / SERVIÇOS");
    QString tituloItensContinuacao = QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
    std::vector<DanfeColunaItem> colunas;
    std::vector<DanfeItem> itens;
    bool alternarCores = false;

    std::vector<DanfeCelula> issqn;  // empty: no ISSQN block
    QString infComplementares;
    QString reservadoFisco;
    bool continuacaoNaPrimeiraPagina = false;
    bool expandirDadosAdicionais = false;
    QString linhaImpressao;  // "DATA / HORA DA IMPRESSÃO: ..."
    QString sistema;
    QImage marcaDagua;
    QString textoMarcaDagua; // grey text across the item area of every page (template watermark)
    QString titulo;          // document title (key digits)
};

}  // namespace zc::fiscal::danfe

namespace zc::fiscal::danfe {

// The page of an event (correction letter, cancellation and the other types).
struct EventoView {
    QString fontePadrao;
    bool valoresNegrito = false;
    double margemSuperior = 30, margemInferior = 30, margemEsquerda = 23, margemDireita = 19;
    QImage logo;
    QString titulo;  // the event name
    QString modelo, serie, numero, mesAno, chaveFormatada, chaveDigitos;
    std::vector<std::vector<DanfeCelula>> linhasEvento;
    bool justificativaVisivel = true;
    QString justificativa;
    std::vector<std::vector<DanfeCelula>> emitente;      // empty: no issuer band
    std::vector<std::vector<DanfeCelula>> destinatario;  // empty: no recipient band
    bool condicoesVisivel = true;
    bool condicoesCaixaVisivel = true;
    QString condicoesTitulo = QStringLiteral("CONDIÇÕES DE USO");
    QString condicoes;
    bool correcaoTituloVisivel = true;
    bool correcaoVisivel = true;
    QString correcao;
    QString linhaImpressao;
    QString sistema;
    QImage marcaDagua;
    QString tituloDocumento;
};

// The one-page statement of a voiding of numbers.
struct InutilizacaoView {
    QString fontePadrao;
    double margemSuperior = 30, margemInferior = 30, margemEsquerda = 23, margemDireita = 19;
    std::vector<std::vector<DanfeCelula>> emitente;  // empty: not printed
    std::vector<std::vector<DanfeCelula>> linhas;    // órgão/ambiente, ano..numeração, status/protocolo
    QString justificativa;
    QString linhaImpressao;
    QString sistema;
    QString tituloDocumento;
};

}  // namespace zc::fiscal::danfe

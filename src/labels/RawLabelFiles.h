#pragma once
// EPL2 command files of the shipping label and the three-across product strips, written into the
// label folder and sent to the label printer's port as they are (one file is one print job).
// Files are Windows-1252 with CR LF line ends; texts are quoted with EPL2's escapes, so a title with a
// double quote or a backslash cannot break the command.

#include <QString>
#include <QStringList>

namespace zc::labels {

// Writes the shipping label of volume Netiq as "etiq<Netiq>.txt" in the folder; returns the path.
QString GravarEtiquetaEnvioEPL2(const QString& pasta, const QString& vNome, const QString& vEnd,
                                const QString& vBairro, const QString& vCEPCIDUF, const QString& vCEP,
                                const QString& vNomeEmpr, const QString& vEndEmpr, const QString& vCepEmpr,
                                const QString& vNF, const QString& vTransp, const QString& vPeso,
                                const QString& Netiq, const QString& vCaixa, const QString& vAluno,
                                const QString& vSerie, int Modelo);
// Three product labels with barcodes, as "ETIQ<NumArq>.TXT"; returns the path.
QString GravarEtiquetasProdutoEPL2(const QString& pasta, const QString& Tit1, const QString& Cod1, const QString& Tit2,
                                   const QString& Cod2, const QString& Tit3, const QString& Cod3,
                                   const QString& NumArq);
// Three product labels with texts only (title, and a code and price line), as "ETIQ<NumArq>.TXT".
QString GravarEtiquetasProdutoTextoEPL2(const QString& pasta, const QString& Tit1, const QString& Cod1,
                                        const QString& Tit2, const QString& Cod2, const QString& Tit3,
                                        const QString& Cod3, const QString& NumArq);

// A title cut in two parts for a label line of the given width: whole when it fits, else at the last
// blank among the first width + 1 characters (at the width when there is none).
QPair<QString, QString> DividirTituloEtiqueta(const QString& titulo, int largura);

// Sends command files to the label printer's port, in order, each as it is.
void EnviarArquivosEtiqueta(const QStringList& arquivos, const QString& porta);

}  // namespace zc::labels

#pragma once
// Code-to-text tables of the bank layouts (occurrence and reason texts), kept as static arrays
// of UTF-8 literals and looked up by code.

#include <QString>
#include <iterator>

namespace zc::boletos {

struct MotivoTexto {
    int codigo;
    const char* texto;
};

// The text of `codigo` in the table; empty when it is not there.
template <std::size_t N>
QString TextoDoCodigo(const MotivoTexto (&tabela)[N], int codigo) {
    for (const MotivoTexto& m : tabela)
        if (m.codigo == codigo) return QString::fromUtf8(m.texto);
    return {};
}

// The reason zero-filled to two positions (a longer number cut to its first two digits) and
// " - Outros Motivos": the text of a reason a table does not list.
inline QString OutrosMotivos(int codigo) {
    return QString::number(codigo).rightJustified(2, u'0').left(2) + QStringLiteral(" - Outros Motivos");
}

}  // namespace zc::boletos

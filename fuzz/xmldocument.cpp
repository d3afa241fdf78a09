// Loads any text into the XML document layer, walks the tree as callers do and writes it back.
#include "FuzzSupport.h"

#include "fiscal/xml/RIRiXmlDocument.h"

using namespace zc::fiscal::xml;

namespace {

void Walk(TRIRiXmlNode* n, int depth)
{
    (void)n->Name();
    (void)n->LocalName();
    (void)n->Content();
    (void)n->NodeType();
    for (int i = 0; i < n->Attributes().Count(); ++i) {
        (void)n->Attributes().At(i)->Name();
        (void)n->Attributes().At(i)->Content();
    }
    (void)n->Childrens().FindAnyNs(QStringLiteral("infNFe"));
    (void)n->Childrens().FindAll(QStringLiteral("det"));
    if (depth > 64) return;
    for (int i = 0; i < n->Childrens().Count(); ++i) Walk(n->Childrens().Items(i), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zcfuzz::RefusalsAllowed<ERIRiException>([&] {
        TRIRiXmlDocument doc;
        doc.LoadFromXml(QString::fromUtf8(zcfuzz::Bytes(data, size)));
        if (!doc.Root()) return;
        Walk(doc.Root(), 0);
        (void)doc.Root()->OuterXml();
        const QString again = doc.Xml();
        // What the layer wrote it must read again.
        TRIRiXmlDocument back;
        back.LoadFromXml(again);
        if (!back.Root()) __builtin_trap();
    });
    return 0;
}

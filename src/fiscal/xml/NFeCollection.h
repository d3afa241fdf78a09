#pragma once
// The list of a document group (items, references, volumes, payments...): an owning list of value
// items. New and Add append a fresh item and return it; the reference stays valid until the next item
// is appended to or removed from the same list, so fill an item before asking for the next one.
// Copying a list copies its items, so no item is ever shared by two lists.

#include <stdexcept>
#include <vector>

namespace zc::fiscal::xml {

template <class T>
class TNFeCollection {
public:
    T& New()
    {
        m_items.emplace_back();
        return m_items.back();
    }
    T& Add() { return New(); }

    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // Zero-based; a position outside the list raises std::out_of_range.
    T& GetItem(int index) { return m_items.at(size_t(checked(index))); }
    const T& GetItem(int index) const { return m_items.at(size_t(checked(index))); }
    void SetItem(int index, const T& item) { m_items.at(size_t(checked(index))) = item; }
    T& operator[](int index) { return GetItem(index); }
    const T& operator[](int index) const { return GetItem(index); }
    void Delete(int index) { m_items.erase(m_items.begin() + checked(index)); }
    void Clear() { m_items.clear(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    std::vector<T>& Items() { return m_items; }
    const std::vector<T>& Items() const { return m_items; }

    bool operator==(const TNFeCollection&) const = default;

private:
    int checked(int index) const
    {
        if (index < 0 || size_t(index) >= m_items.size())
            throw std::out_of_range("Índice de lista fora dos limites");
        return index;
    }
    std::vector<T> m_items;
};

}  // namespace zc::fiscal::xml

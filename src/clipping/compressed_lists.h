#pragma once

#include <cstddef>
#include <vector>

namespace polycover {

// Lists of edge indices in one array: start[k] .. start[k + 1] index `items`
// for list k, each list ascending. lists_of(e, add) calls add(list) for every
// list edge e belongs to.
template <class ListsOf>
void compress(int lists, std::size_t edges, ListsOf lists_of, std::vector<int>& start, std::vector<int>& items) {
    start.assign(static_cast<std::size_t>(lists) + 1, 0);
    for (std::size_t e = 0; e < edges; ++e) lists_of(e, [&](int list) { ++start[list + 1]; });
    for (int k = 0; k < lists; ++k) start[k + 1] += start[k];
    items.resize(static_cast<std::size_t>(start[lists]));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (std::size_t e = 0; e < edges; ++e) lists_of(e, [&](int list) { items[fill[list]++] = static_cast<int>(e); });
}

}  // namespace polycover

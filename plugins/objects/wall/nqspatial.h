// Spatial look-ups of the segment graphs of walls and roofs, so that a rebuild finds coincident
// points, meeting segments and nearby lines without comparing everything with everything.
// Each only narrows down the candidates: the caller still decides with its own exact test, in
// its own order, so that the results are those of comparing all pairs.
#pragma once

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/nqvector.h"

namespace nqwall {

// A vector whose storage is taken from, and given back to, a few spare ones of the thread, so
// that the look-ups of one rebuild after another reuse their arrays: freeing large blocks in
// the middle of a rebuild would make the allocator sort its small free blocks again, which
// slows down every object the rebuild makes after it.
template <class T>
class NqScratch {
  public:
    NqScratch()
    {
        std::vector<std::vector<T>> &spares = pool();
        if (!spares.empty()) {
            v.swap(spares.back());
            spares.pop_back();
        }
        v.clear();
    }
    ~NqScratch()
    {
        std::vector<std::vector<T>> &spares = pool();
        if (spares.size() < 4) spares.push_back(std::move(v));
    }
    NqScratch(const NqScratch &) = delete;
    NqScratch &operator=(const NqScratch &) = delete;

    std::vector<T> v;

  private:
    static std::vector<std::vector<T>> &pool()
    {
        static thread_local std::vector<std::vector<T>> spares;
        return spares;
    }
};

// Points entered by index, answering the first index within a small distance of a position.
// Positions are binned in cubes of twice that distance; a point that cannot be binned (not
// finite, or too far out) is kept aside and always a candidate.
class NqPointGrid {
  public:
    explicit NqPointGrid(NqFLOAT reach) : cell_(2 * reach) {}

    void add(int index, const NqVECTOR &p)
    {
        int64_t c[3];
        if (!bin_of(p, 0, c)) {
            aside_.push_back(index);
            return;
        }
        if ((size_t)index >= next_.size()) next_.resize((size_t)index + 1, -1);
        int &head = slot(key_of(c));
        next_[(size_t)index] = head;
        head = index;
    }

    // Takes index out of the bin of its old position p.
    void remove(int index, const NqVECTOR &p)
    {
        int64_t c[3];
        if (!bin_of(p, 0, c)) {
            auto at = std::find(aside_.begin(), aside_.end(), index);
            if (at != aside_.end()) aside_.erase(at);
            return;
        }
        const Slot *found = find(key_of(c));
        if (!found) return;
        int *link = &slots_[(size_t)(found - slots_.data())].head;
        while (*link >= 0 && *link != index) link = &next_[(size_t)*link];
        if (*link == index) *link = next_[(size_t)index];
    }

    // The smallest index among the points near p for which same(index) holds, or -1.
    template <class Same>
    int first(const NqVECTOR &p, Same same) const
    {
        int best = -1;
        auto consider = [&](int i) {
            if ((best < 0 || i < best) && same(i)) best = i;
        };
        for (int i : aside_) consider(i);
        // The bins that the cube of half a bin (and a little) round p meets: two per axis at most.
        int64_t lo[3], hi[3];
        if (!bin_of(p, -0.505 * cell_, lo) || !bin_of(p, 0.505 * cell_, hi)) {
            for (const Slot &sl : slots_)
                for (int i = sl.used ? sl.head : -1; i >= 0; i = next_[(size_t)i]) consider(i);
            return best;
        }
        int64_t c[3];
        for (c[0] = lo[0]; c[0] <= hi[0]; c[0]++)
            for (c[1] = lo[1]; c[1] <= hi[1]; c[1]++)
                for (c[2] = lo[2]; c[2] <= hi[2]; c[2]++)
                    if (const Slot *sl = find(key_of(c)))
                        for (int i = sl->head; i >= 0; i = next_[(size_t)i]) consider(i);
        return best;
    }

  private:
    // One bin of an open-addressed table: the last point entered into it, the others chained
    // through next_.
    struct Slot {
        uint64_t key;
        int head;
        bool used;
    };
    NqFLOAT cell_;
    NqScratch<Slot> slot_store_;
    std::vector<Slot> &slots_ = slot_store_.v;
    size_t filled_ = 0;
    NqScratch<int> next_store_;
    std::vector<int> &next_ = next_store_.v;
    std::vector<int> aside_;

    const Slot *find(uint64_t key) const
    {
        if (slots_.empty()) return NULL;
        const size_t mask = slots_.size() - 1;
        for (size_t i = (size_t)key & mask;; i = (i + 1) & mask) {
            if (!slots_[i].used) return NULL;
            if (slots_[i].key == key) return &slots_[i];
        }
    }
    // The head of key's bin, made empty when it is new.
    int &slot(uint64_t key)
    {
        if (2 * (filled_ + 1) > slots_.size()) {
            NqScratch<Slot> store;
            std::vector<Slot> &old = store.v;
            old.swap(slots_);
            slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{0, -1, false});
            for (const Slot &sl : old)
                if (sl.used) place(sl.key) = sl.head;
        }
        const Slot *found = find(key);
        if (found) return slots_[(size_t)(found - slots_.data())].head;
        filled_++;
        return place(key);
    }
    int &place(uint64_t key)
    {
        const size_t mask = slots_.size() - 1;
        size_t i = (size_t)key & mask;
        while (slots_[i].used) i = (i + 1) & mask;
        slots_[i] = Slot{key, -1, true};
        return slots_[i].head;
    }

    // The bin of p moved by `by` on every axis; false when it has none.
    bool bin_of(const NqVECTOR &p, NqFLOAT by, int64_t c[3]) const
    {
        const NqFLOAT v[3] = {p.r, p.s, p.t};
        for (int a = 0; a < 3; a++) {
            // Moved a few units of rounding farther, so that no point within reach of p falls outside.
            const NqFLOAT slop = by == 0 ? 0 : copysign(8 * 2.2204460492503131e-16 * fabs(v[a]), by);
            const NqFLOAT f = floor((v[a] + by + slop) / cell_);
            if (!(fabs(f) < 1e18)) return false;
            c[a] = (int64_t)f;
        }
        return true;
    }
    // Bins that share a key share their list.
    static uint64_t key_of(const int64_t c[3])
    {
        uint64_t k = 1469598103934665603ull;
        for (int a = 0; a < 3; a++) {
            k = (k ^ (uint64_t)c[a]) * 1099511628211ull;
            k ^= k >> 29;
        }
        return k;
    }
};

// An axis-aligned box; one not in use is not entered.
struct NqBOX {
    NqFLOAT lo[3], hi[3];
    bool used;
};

// The box of the points p + d t for t from t0 to t1, grown by margin on every side; false when
// it is not finite.
inline bool NqBoxOfRun(NqBOX *b, const NqVECTOR &p, const NqVECTOR &d, NqFLOAT t0, NqFLOAT t1, NqFLOAT margin)
{
    const NqFLOAT pc[3] = {p.r, p.s, p.t}, dc[3] = {d.r, d.s, d.t};
    b->used = false;
    for (int a = 0; a < 3; a++) {
        const NqFLOAT u = pc[a] + dc[a] * t0, v = pc[a] + dc[a] * t1;
        b->lo[a] = fmin(u, v) - margin;
        b->hi[a] = fmax(u, v) + margin;
        if (!std::isfinite(b->lo[a]) || !std::isfinite(b->hi[a])) return false;
    }
    b->used = true;
    return true;
}

// The parameter from which the points p + d t with t >= 0 have left box b for good; a value
// below 0 when they never meet it.
inline NqFLOAT NqRayLeaves(const NqBOX &b, const NqVECTOR &p, const NqVECTOR &d)
{
    const NqFLOAT pc[3] = {p.r, p.s, p.t}, dc[3] = {d.r, d.s, d.t};
    NqFLOAT leave = 1e300;
    for (int a = 0; a < 3; a++) {
        if (dc[a] == 0) {
            if (!(pc[a] >= b.lo[a] && pc[a] <= b.hi[a])) return -1;
            continue;
        }
        const NqFLOAT t1 = (b.lo[a] - pc[a]) / dc[a], t2 = (b.hi[a] - pc[a]) / dc[a];
        leave = fmin(leave, fmax(t1, t2));
    }
    return leave == leave ? leave : -1;
}

// Boxes entered by id (0, 1, ...) on a uniform grid over the two axes of the largest spread,
// answering the ids of the boxes that may overlap a box, in increasing order.
class NqBoxGrid {
  public:
    // The grid over the boxes in use, box k entered as id k. A box entered again (grown or
    // moved) adds the cells it now meets to those it met.
    explicit NqBoxGrid(const std::vector<NqBOX> &boxes)
    {
        for (int a = 0; a < 3; a++) {
            bounds_.lo[a] = 1e300;
            bounds_.hi[a] = -1e300;
        }
        int used = 0;
        for (const NqBOX &b : boxes) {
            if (!b.used) continue;
            used++;
            for (int a = 0; a < 3; a++) {
                bounds_.lo[a] = fmin(bounds_.lo[a], b.lo[a]);
                bounds_.hi[a] = fmax(bounds_.hi[a], b.hi[a]);
            }
        }
        NqFLOAT spread[3];
        for (int a = 0; a < 3; a++) spread[a] = used ? bounds_.hi[a] - bounds_.lo[a] : 0;
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int x, int y) { return spread[x] > spread[y]; });
        axis_[0] = order[0];
        axis_[1] = order[1];
        // About two cells per box, square where both spreads allow it.
        const double cells = 2.0 * std::max(1, used), s0 = spread[axis_[0]], s1 = spread[axis_[1]];
        double c0 = 1, c1 = 1;
        if (s0 > 0 && s1 > 0 && std::isfinite(s0 * s1)) {
            const double side = sqrt(s0 * s1 / cells);
            c0 = s0 / side;
            c1 = s1 / side;
            if (c1 < 1) {
                c1 = 1;
                c0 = cells;
            }
        } else if (s0 > 0) {
            c0 = cells;
        }
        const double most = 4096;
        n_[0] = (int)std::max(1.0, std::min(most, ceil(c0)));
        n_[1] = (int)std::max(1.0, std::min(most, ceil(c1)));
        for (int k = 0; k < 2; k++) size_[k] = spread[axis_[k]] > 0 ? spread[axis_[k]] / n_[k] : 1;
        for (int a = 0; a < 3; a++) {
            extent_.lo[a] = 1e300;
            extent_.hi[a] = -1e300;
        }
        extent_.used = true;
        // The ids of each cell in one array, cell after cell (counted first, then filled).
        const size_t count = (size_t)n_[0] * n_[1];
        start_.assign(count + 1, 0);
        for (const NqBOX &b : boxes) each_cell(b, [&](size_t c) { start_[c + 1]++; });
        for (size_t c = 0; c < count; c++) start_[c + 1] += start_[c];
        ids_.resize(start_[count]);
        NqScratch<size_t> fill_store;
        std::vector<size_t> &fill = fill_store.v;
        fill.assign(start_.begin(), start_.end() - 1);
        for (size_t id = 0; id < boxes.size(); id++) {
            grow_extent(boxes[id]);
            each_cell(boxes[id], [&](size_t c) { ids_[fill[c]++] = (int)id; });
        }
    }

    void add(int id, const NqBOX &b)
    {
        if (!b.used) return;
        grow_extent(b);
        each_cell(b, [&](size_t c) { more_[c].push_back(id); });
    }

    // The ids whose cells meet those of b, sorted and each once.
    void query(const NqBOX &b, std::vector<int> *ids) const
    {
        ids->clear();
        if (!b.used) return;
        each_cell(b, [&](size_t c) {
            ids->insert(ids->end(), ids_.begin() + (ptrdiff_t)start_[c], ids_.begin() + (ptrdiff_t)start_[c + 1]);
            if (more_.empty()) return;
            auto it = more_.find(c);
            if (it != more_.end()) ids->insert(ids->end(), it->second.begin(), it->second.end());
        });
        std::sort(ids->begin(), ids->end());
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }

    // The box of all boxes entered (lo above hi while there are none).
    const NqBOX &extent() const { return extent_; }

  private:
    NqBOX bounds_, extent_;
    int axis_[2], n_[2];
    NqFLOAT size_[2];
    NqScratch<size_t> start_store_;
    std::vector<size_t> &start_ = start_store_.v; // cell c's ids: ids_[start_[c]] .. ids_[start_[c + 1] - 1]
    NqScratch<int> ids_store_;
    std::vector<int> &ids_ = ids_store_.v;
    std::unordered_map<size_t, std::vector<int>> more_; // the cells of boxes entered again

    void grow_extent(const NqBOX &b)
    {
        if (!b.used) return;
        for (int a = 0; a < 3; a++) {
            extent_.lo[a] = fmin(extent_.lo[a], b.lo[a]);
            extent_.hi[a] = fmax(extent_.hi[a], b.hi[a]);
        }
    }
    // f(c) for every cell c that box b (in use) meets.
    template <class F>
    void each_cell(const NqBOX &b, F f) const
    {
        if (!b.used) return;
        int r[2][2];
        range(b, r);
        for (int i = r[0][0]; i <= r[0][1]; i++)
            for (int j = r[1][0]; j <= r[1][1]; j++) f((size_t)i * n_[1] + j);
    }

    int cell(int k, NqFLOAT c) const
    {
        const NqFLOAT f = floor((c - bounds_.lo[axis_[k]]) / size_[k]);
        if (!(f > 0)) return 0; // below the grid, or not a number
        return f >= n_[k] - 1 ? n_[k] - 1 : (int)f;
    }

    void range(const NqBOX &b, int r[2][2]) const
    {
        for (int k = 0; k < 2; k++) {
            r[k][0] = cell(k, b.lo[axis_[k]]);
            r[k][1] = cell(k, b.hi[axis_[k]]);
            if (!(b.hi[axis_[k]] >= b.lo[axis_[k]])) { // not a number: everywhere
                r[k][0] = 0;
                r[k][1] = n_[k] - 1;
            }
        }
    }
};

} // namespace nqwall

// The point-wise channel frame that the mesh, triangle-set and subdivision-surface property
// gadgets share: a cycle "Attribute" listing every point-wise attribute the system knows (the
// primitive class's tag bindings and the scene's user channels), a button "Clear" that removes
// the chosen attribute from the selected objects, and one "Value" gadget per value type (float,
// RGB colour, vector) of which only the one matching the chosen attribute shows. Editing a value
// adds the attribute to the selected objects (a recorded call of the gadget class's extension
// method of the primitive layer) and then sets it at the selected point (a recorded
// PERFORMONSELECTED).
//
// A gadget keeps a PointwiseTable<N> in its instance record (N elements, one of them kept for
// the label list's closing NULL) and describes its class with a PointwiseScheme: its own method
// ids, the object class's point-wise methods and tags, the extension-method name and how the
// objects count their points. Everything else is the same for every gadget.
//
// The frame's widgets are rows of the page scheme (inc/primgad/p3page.h: a horizontal row box
// of the cycle and the button, one hidden packer box per value gadget), laid out, mapped, given
// the unit converter and released by the scheme; every write goes through the scheme's write
// guard, in the page's one bracket when the page gives its flag (PointwiseHost::page_undo).
#ifndef NQ_PRIMGAD_P3POINTWISE_H
#define NQ_PRIMGAD_P3POINTWISE_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqtypes.h"

namespace p3 {

// What differs between the gadget classes that show the frame.
struct PointwiseScheme {
    // The gadget's own methods: the widgets' mappings and the two enumeration callbacks.
    NqINT tags, cleartag, value_float, value_color, value_vector, addtagprop, addusertag;
    // The object class's point-wise methods.
    NqINT set_value, get_value, add_attribute, remove_attribute;
    // The tags of ADDPOINTWISEATTRIBUTE's tag list.
    NqINT tag_id, tag_channel, tag_type, tag_name;
    // The extension method of the primitive layer that adds an attribute to the selection.
    const char *extension;
    // The attributes whose product is an object's number of points (0 ends the list).
    NqINT count_tags[3];
    // The attribute giving an object's own point-wise attributes (an NqLIST of NqPWNODE, of
    // nqobj/nqsdsface.h), listed after those the system knows; 0: the objects give none.
    NqINT channel_list = 0;
};

// The attribute table and the frame's widgets; cleared with the instance record. The arrays
// live in the PointwiseTable<N> that derives from this, bound by its bind().
struct PointwiseFrame {
    int capacity;  // elements of each array (the table lists at most capacity - 1 entries)
    int tag_count; // entries listed
    int tag_index; // the current entry, -1 for none
    int prev_type; // the value type the "Value" gadgets were last arranged for
    char **tag_labels;
    NqINT *tag_channels, *tag_types, *tag_attribs;
    NqOBJ *gad_tags, *gad_cleartag;
    NqOBJ *float_gad, *color_gad, *vector_gad;
    NqOBJ *float_pack, *color_pack, *vector_pack;
};

template <int N>
struct PointwiseTable : PointwiseFrame {
    char *label_store[N];
    NqINT channel_store[N], type_store[N], attrib_store[N];

    // Call once at creation, before anything else reads the table.
    void bind()
    {
        capacity = N;
        tag_labels = label_store;
        tag_channels = channel_store;
        tag_types = type_store;
        tag_attribs = attrib_store;
        tag_count = 0;
        tag_index = -1;
        label_store[0] = nullptr;
    }
};

// What the gadget around the frame holds that the frame's handlers use. Pointers may be NULL
// where the gadget has none yet (no model, no channel list, no window).
struct PointwiseHost {
    NqOBJ *gadget;
    NqOBJ *model;         // the object layer (NqWGA_Model)
    NqOBJ *window;        // fitted when another value gadget shows
    NqOBJ *channels;      // the properties window's list of user channels, or NULL
    NqOBJ *gad_selected;  // the integer field holding the selected point's index
    NqUBYTE *undo_active; // the gadget's undo-bracket flag
    // The bracket flag of a page of the page scheme (p3page::Data::undo_active), used in place of
    // undo_active when given: the scheme closes it when the page gets a new model or is deleted.
    NqINT *page_undo = nullptr;
};

// The texts of the frame's widgets (labels and tool tips, from the gadget's catalogue).
struct PointwiseTexts {
    const char *attribute, *attribute_tip, *clear, *clear_tip;
    const char *value_float, *value_float_tip, *value_color, *value_color_tip, *value_vector, *value_vector_tip;
};

// The texts of a gadget's catalogue `reg`, given by its entries in the order of PointwiseTexts.
PointwiseTexts pointwise_texts(const NqCLASSREG *reg, const int (&entries)[10]);

// Makes the frame's widgets with `parent` as their window: a horizontal row (cycle and button)
// inserted aligned into `container` (also filled in x when `row_fillx`), then the three hiding
// packers with their value gadgets, each inserted into `container`. Widgets are mapped to the
// scheme's methods when made. False when a part cannot be made or inserted; what was inserted
// belongs to the window and `container`, a packer made but not inserted is deleted here.
bool pointwise_build(const PointwiseScheme &scheme, PointwiseFrame &frame, NqOBJ *gadget, NqOBJ *parent,
                     NqOBJ *container, bool row_fillx, const char *help, const PointwiseTexts &texts);

// Undoes the mappings of the frame's widgets (for the gadget's DELETE), clearing the value
// gadgets' unit converters first.
void pointwise_unmap(const PointwiseScheme &scheme, PointwiseFrame &frame, NqOBJ *gadget);

// Gives the value gadgets a unit converter (NULL clears it).
void pointwise_set_converter(PointwiseFrame &frame, void *converter);

// Rebuilds the table, chooses its entry again by attribute tag, refreshes the cycle and ends
// with the value refresh. `sellist` may be NULL (nothing selected). Answers the conflict flag.
int pointwise_update(const PointwiseScheme &scheme, PointwiseFrame &frame, const PointwiseHost &host, NqOBJ *sellist);

// The cycle's enabling and the value refresh only (after an edit). Answers the conflict flag.
int pointwise_refresh_values(const PointwiseScheme &scheme, PointwiseFrame &frame, const PointwiseHost &host,
                             NqOBJ *sellist);

// NEEDSUPDATE of the frame: whether a change announced with `tag` concerns it.
bool pointwise_needs_update(const PointwiseScheme &scheme, NqINT tag);

// Handles one of the scheme's gadget methods; false (and `*result` untouched) for any other
// method, which the gadget then handles itself.
bool pointwise_dispatch(const PointwiseScheme &scheme, PointwiseFrame &frame, const PointwiseHost &host, NqINT method,
                        void *p1, void *p2, void *p3, void **result);

// Adds the scheme's extension method to the primitive layer class and keeps `app`, whose macro
// object records the frame's edits. False when the class or the method cannot be had.
bool pointwise_register_extension(NqAPP *app, const PointwiseScheme &scheme, NqEXTENSIONMETHODFUNC function);

// Keeps `app` as the one whose macro object records the frame's edits (when another page added
// the extension method already).
void pointwise_keep_app(NqAPP *app);

// The body of the extension method: adds the attribute described by `tags` to every selected
// object of `layer` (one undoable change). A gadget's own extension function calls this with
// its scheme. Answers 1.
void *pointwise_add_to_selection(const PointwiseScheme &scheme, NqOBJ *layer, NqTAG *tags);

// The frame's part of the messages to a page of the page scheme that shows it, asked first by
// the page's own methods: DELETE undoes its mappings (and answers false: the page goes on, and
// the scheme closes its bracket), NEEDSUPDATE answers TRUE for the frame's attributes, DOUPDATE
// refreshes it (and answers false: the table's refresh follows; without a select list the frame
// refreshes only when `refresh_without_list`), and the scheme's gadget methods are handled.
// False, `*result` untouched, when the page goes on with the message.
bool pointwise_page_methods(const PointwiseScheme &scheme, PointwiseFrame &frame, const PointwiseHost &host, int method,
                            void *p1, void *p2, void *p3, void **result, bool refresh_without_list);

// The frame's part of a tag given to a page of the page scheme, asked from the page's `taking`
// hook (at creation too): the unit converter reaches the value gadgets, the channel list is kept
// in `*channels` (when not NULL), and a new window takes the frame's widgets when they are
// children of the page's window `window` (NULL: they are a frame's and move with it). The page
// goes on with every tag.
void pointwise_page_tag(PointwiseFrame &frame, const NqTAG *t, bool creating, NqOBJ *window, NqOBJ **channels);

} // namespace p3

#endif

// Class-record parts shared by the widget classes of this folder: a core
// part for a subclass that inherits everything it does not name, and the
// Motif manager and composite parts that inherit all methods.
#ifndef QV_PLATFORM_EPAK_CLASS_PARTS_H
#define QV_PLATFORM_EPAK_CLASS_PARTS_H

#include <Xm/XmP.h>
#include <Xm/ManagerP.h>

// The arguments cover what the subclasses vary. Xt chains initialize, destroy and set_values
// through the superclasses, so nullptr there means only that the subclass adds nothing. Realize,
// resize, expose and query_geometry are not chained: pass an XtInherit value to keep the
// superclass's method, since nullptr means having none. The size must be that of the whole
// instance record, superclass parts included, and nres must match the length of res. class_inited
// and xrm_class are starting values that Xt fills in when the class is initialized.
#define QV_CORE_PART(super, name, size, init, realize_proc, destroy_proc, resize_proc, \
                     expose_proc, set_values_proc, query_geometry_proc, res, nres)    \
  {                                                                                   \
    /* superclass */ reinterpret_cast<WidgetClass>(super),                            \
    /* class_name */ const_cast<char*>(name),                                         \
    /* widget_size */ size,                                                           \
    /* class_initialize */ nullptr,                                                   \
    /* class_part_initialize */ nullptr,                                              \
    /* class_inited */ False,                                                         \
    /* initialize */ init,                                                            \
    /* initialize_hook */ nullptr,                                                    \
    /* realize */ realize_proc,                                                       \
    /* actions */ nullptr,                                                            \
    /* num_actions */ 0,                                                              \
    /* resources */ res,                                                              \
    /* num_resources */ nres,                                                         \
    /* xrm_class */ NULLQUARK,                                                        \
    /* compress_motion */ True,                                                       \
    /* compress_exposure */ XtExposeCompressMultiple,                                 \
    /* compress_enterleave */ True,                                                   \
    /* visible_interest */ False,                                                     \
    /* destroy */ destroy_proc,                                                       \
    /* resize */ resize_proc,                                                         \
    /* expose */ expose_proc,                                                         \
    /* set_values */ set_values_proc,                                                 \
    /* set_values_hook */ nullptr,                                                    \
    /* set_values_almost */ XtInheritSetValuesAlmost,                                 \
    /* get_values_hook */ nullptr,                                                    \
    /* accept_focus */ nullptr,                                                       \
    /* version */ XtVersion,                                                          \
    /* callback_private */ nullptr,                                                   \
    /* tm_table */ XtInheritTranslations,                                             \
    /* query_geometry */ query_geometry_proc,                                         \
    /* display_accelerator */ nullptr,                                                \
    /* extension */ nullptr,                                                          \
  }

// Composite methods are not chained, so each one is named with its XtInherit value, which Xt
// replaces with the superclass's procedure when the class is initialized. A nullptr insert_child,
// for example, would leave the class unable to take children. The superclass must itself be a
// composite. The entries are positional and must keep the order of Xt's composite class part.
#define QV_INHERIT_COMPOSITE_PART                                                     \
  {                                                                                   \
    /* geometry_manager */ XtInheritGeometryManager,                                  \
    /* change_managed */ XtInheritChangeManaged,                                      \
    /* insert_child */ XtInheritInsertChild,                                          \
    /* delete_child */ XtInheritDeleteChild,                                          \
    /* extension */ nullptr,                                                          \
  }

// For classes whose superclass descends from XmManager, because the inherit values are resolved
// against that superclass's manager part. The synthetic resource lists are null with counts of 0:
// the subclass adds none of its own. A list and its count have to change together, as Motif reads
// as many entries as the count says. As in the composite part, the order of the entries is fixed
// by the Motif structure.
#define QV_INHERIT_MANAGER_PART                                                       \
  {                                                                                   \
    /* translations */ XtInheritTranslations,                                         \
    /* syn_resources */ nullptr,                                                      \
    /* num_syn_resources */ 0,                                                        \
    /* syn_constraint_resources */ nullptr,                                           \
    /* num_syn_constraint_resources */ 0,                                             \
    /* parent_process */ XmInheritParentProcess,                                      \
    /* extension */ nullptr,                                                          \
  }

#endif

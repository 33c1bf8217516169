// Nothing of its own: a target that compiles precompiled headers needs one
// source file.

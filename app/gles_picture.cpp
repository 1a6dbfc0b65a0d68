/*
 * Copies a picture from a buffer in memory to a GLES2 texture and draws it as one quad over the
 * window. create() makes the context, loads the functions and lets build() set the GL state once;
 * show() then relies on that program, texture and vertex layout staying bound in the current
 * context. A frame takes its size from deviceSize(), gets its buffer from pixels() and ends with
 * show(). pixels() must come before the first show(), because it allocates the texture and records
 * the size show() uses.
 */
#include "gles_picture.h"

#include <array>

namespace app {

// The few GL functions the picture needs.
struct GlesPicture::Functions {
    PFNGLACTIVETEXTUREPROC ActiveTexture;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
    PFNGLBINDTEXTUREPROC BindTexture;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLDELETEPROGRAMPROC DeleteProgram;
    PFNGLDELETESHADERPROC DeleteShader;
    PFNGLDELETETEXTURESPROC DeleteTextures;
    PFNGLDISABLEPROC Disable;
    PFNGLDRAWARRAYSPROC DrawArrays;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
    PFNGLGENTEXTURESPROC GenTextures;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLGETSHADERIVPROC GetShaderiv;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLPIXELSTOREIPROC PixelStorei;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLTEXIMAGE2DPROC TexImage2D;
    PFNGLTEXPARAMETERIPROC TexParameteri;
    PFNGLTEXSUBIMAGE2DPROC TexSubImage2D;
    PFNGLUNIFORM1IPROC Uniform1i;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
    PFNGLVIEWPORTPROC Viewport;

    // Needs a GL context, since SDL looks the names up in the driver it has loaded. A missing
    // function does not stop the search, but makes the result false, and the table must then not
    // be used. A new member needs its own get() line, or its pointer is never set.
    bool load() {
        bool all = true;
        const auto get = [&all](auto& function, const char* name) {
            // `auto&` makes decltype(function) a reference type, so the reference is stripped to
            // get the pointer type to cast to.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_GL_GetProcAddress(name));
            all = all && function != nullptr;
        };
        get(ActiveTexture, "glActiveTexture");
        get(AttachShader, "glAttachShader");
        get(BindAttribLocation, "glBindAttribLocation");
        get(BindTexture, "glBindTexture");
        get(CompileShader, "glCompileShader");
        get(CreateProgram, "glCreateProgram");
        get(CreateShader, "glCreateShader");
        get(DeleteProgram, "glDeleteProgram");
        get(DeleteShader, "glDeleteShader");
        get(DeleteTextures, "glDeleteTextures");
        get(Disable, "glDisable");
        get(DrawArrays, "glDrawArrays");
        get(EnableVertexAttribArray, "glEnableVertexAttribArray");
        get(GenTextures, "glGenTextures");
        get(GetProgramiv, "glGetProgramiv");
        get(GetShaderiv, "glGetShaderiv");
        get(GetUniformLocation, "glGetUniformLocation");
        get(LinkProgram, "glLinkProgram");
        get(PixelStorei, "glPixelStorei");
        get(ShaderSource, "glShaderSource");
        get(TexImage2D, "glTexImage2D");
        get(TexParameteri, "glTexParameteri");
        get(TexSubImage2D, "glTexSubImage2D");
        get(Uniform1i, "glUniform1i");
        get(UseProgram, "glUseProgram");
        get(VertexAttribPointer, "glVertexAttribPointer");
        get(Viewport, "glViewport");
        return all;
    }
};

namespace {

// The whole viewport, the texture's first row at the top.
constexpr std::array<GLfloat, 16> quad{-1, 1, 0, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};

constexpr const char* vertexShader = R"(
attribute vec2 position;
attribute vec2 corner;
varying vec2 at;
void main() {
    at = corner;
    gl_Position = vec4(position, 0.0, 1.0);
})";

// Nearest texel at each fragment's centre: the texture is as large as the viewport, so each
// fragment is exactly one of the picture's pixels.
constexpr const char* fragmentShader = R"(
precision mediump float;
varying vec2 at;
uniform sampler2D picture;
void main() {
    gl_FragColor = texture2D(picture, at);
})";

}  // namespace

// Until the GlesPicture exists, each failure must delete the context by hand. Afterwards its
// destructor does so, and it calls through the function table, which is why the object is made
// only once load() has succeeded.
std::unique_ptr<GlesPicture> GlesPicture::create(SDL_Window* window) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return nullptr;
    auto gl = std::make_unique<Functions>();
    if (!gl->load()) {
        SDL_GL_DeleteContext(context);
        SDL_SetError("GLES2 functions missing");
        return nullptr;
    }
    // Each present is shown at once, as SDL's own framebuffer does, never waiting for a frame.
    SDL_GL_SetSwapInterval(0);
    std::unique_ptr<GlesPicture> picture(new GlesPicture(window, context, std::move(gl)));
    if (!picture->build()) {
        SDL_SetError("GLES2 shaders refused");
        return nullptr;
    }
    return picture;
}

GlesPicture::GlesPicture(SDL_Window* window, SDL_GLContext context, std::unique_ptr<Functions> gl)
    : window_(window), context_(context), gl_(std::move(gl)) {}

GlesPicture::~GlesPicture() {
    // GL deletions act on the current context, so this one is made current first; the context
    // itself goes last, after the objects that live in it.
    SDL_GL_MakeCurrent(window_, context_);
    if (texture_ != 0) gl_->DeleteTextures(1, &texture_);
    if (program_ != 0) gl_->DeleteProgram(program_);
    SDL_GL_DeleteContext(context_);
}

bool GlesPicture::build() {
    // Gives 0 for a source that does not compile, a value GL never uses as a shader's name.
    const auto compiled = [this](GLenum kind, const char* source) {
        const GLuint shader = gl_->CreateShader(kind);
        gl_->ShaderSource(shader, 1, &source, nullptr);
        gl_->CompileShader(shader);
        GLint ok = GL_FALSE;
        gl_->GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        return ok == GL_TRUE ? shader : (gl_->DeleteShader(shader), 0u);
    };
    const GLuint vertex = compiled(GL_VERTEX_SHADER, vertexShader);
    const GLuint fragment = compiled(GL_FRAGMENT_SHADER, fragmentShader);
    if (vertex == 0 || fragment == 0) return false;
    program_ = gl_->CreateProgram();
    gl_->AttachShader(program_, vertex);
    gl_->AttachShader(program_, fragment);
    // Attribute locations take effect at link time, so they are bound before LinkProgram. The
    // numbers 0 and 1 are the ones used for the vertex pointers below.
    gl_->BindAttribLocation(program_, 0, "position");
    gl_->BindAttribLocation(program_, 1, "corner");
    gl_->LinkProgram(program_);
    // Still attached to the program, the shaders are only marked here, and GL frees them when the
    // program is deleted.
    gl_->DeleteShader(vertex);
    gl_->DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl_->GetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) return false;
    gl_->UseProgram(program_);
    // The sampler takes a texture unit's number, here 0, which matches GL_TEXTURE0 below. The
    // program must be in use for the uniform to be set.
    gl_->Uniform1i(gl_->GetUniformLocation(program_, "picture"), 0);
    // With no vertex buffer bound, GL keeps this address and reads the data at each draw, so
    // `quad` must outlive the picture; as a namespace constant it does. The stride is four floats,
    // and `corner` starts two floats in.
    gl_->VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), quad.data());
    gl_->VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), quad.data() + 2);
    gl_->EnableVertexAttribArray(0);
    gl_->EnableVertexAttribArray(1);
    gl_->Disable(GL_BLEND);
    gl_->Disable(GL_DITHER);
    gl_->GenTextures(1, &texture_);
    gl_->ActiveTexture(GL_TEXTURE0);
    gl_->BindTexture(GL_TEXTURE_2D, texture_);
    // The default minifying filter expects mipmaps, which this texture lacks, so sampling would
    // give black. GLES2 likewise requires clamping to the edge for sizes that are not powers of
    // two, as window sizes seldom are.
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A row of 4-byte pixels is always a multiple of 4 bytes long, so rows are read without
    // padding at any width.
    gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

void GlesPicture::deviceSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

std::uint32_t* GlesPicture::pixels(int width, int height) {
    // Only a change of size clears the buffer and allocates the texture again, with undefined
    // content until rows are sent. At the same size the earlier pixels are kept, so a caller may
    // redraw just a part. A pointer from before a change of size must not be used again.
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    return pixels_.data();
}

void GlesPicture::show(const display::PictureRect& region) {
    // GLES2 sends whole rows only: the rows of the region, at their full width.
    if (region.width > 0 && region.height > 0)
        gl_->TexSubImage2D(GL_TEXTURE_2D, 0, 0, region.y, width_, region.height, GL_RGBA, GL_UNSIGNED_BYTE,
                           pixels_.data() + static_cast<std::size_t>(region.y) * static_cast<std::size_t>(width_));
    gl_->Viewport(0, 0, width_, height_);
    // The whole quad is drawn even for a small region, because a swap need not preserve the back
    // buffer's content.
    gl_->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(window_);
}

}  // namespace app

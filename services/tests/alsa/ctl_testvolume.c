/* A mixer control for the tests, where the machine has no sound card: one
 * element "Master Playback Volume" with the range 0 to 63 (the resolution of
 * a softvol control), its value kept in the file the configuration names, so
 * a test reads what the program set. Loaded by ALSA as the "testvolume" ctl
 * type. */

#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* State of one open control. ALSA works through ext, whose private_data points back to this same
   struct, so the callbacks reach file from the ext they are given. No value is held in memory:
   each read and write opens the file again. */
typedef struct
{
   snd_ctl_ext_t ext;
   char* file;
} TestVolume;

static const char* const ElementName = "Master Playback Volume";

/* A file that can't be opened, or that doesn't start with a number, reads as 0, so a control
   nobody has set yet needs no file; "42\n" gives 42. */
static long ReadValue(const TestVolume* v)
{
   long value = 0;
   FILE* f = fopen(v->file, "r");
   if (f != NULL) {
      if (fscanf(f, "%ld", &value) != 1) {
         value = 0;
      }
      fclose(f);
   }
   return value;
}

static int ElemCount(snd_ctl_ext_t* ext)
{
   (void)ext;
   return 1;
}

static int ElemList(snd_ctl_ext_t* ext, unsigned int offset, snd_ctl_elem_id_t* id)
{
   (void)ext;
   (void)offset;
   snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
   snd_ctl_elem_id_set_name(id, ElementName);
   return 0;
}

/* The lookup goes by name alone. The one element gets key 0, which is why the callbacks that take
   a key can ignore it. */
static snd_ctl_ext_key_t FindElem(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id)
{
   (void)ext;
   return strcmp(snd_ctl_elem_id_get_name(id), ElementName) == 0 ? 0 : SND_CTL_EXT_KEY_NOT_FOUND;
}

static int GetAttribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned int* access,
                        unsigned int* count)
{
   (void)ext;
   (void)key;
   *type = SND_CTL_ELEM_TYPE_INTEGER;
   *access = SND_CTL_EXT_ACCESS_READWRITE;
   *count = 1;
   return 0;
}

static int GetIntegerInfo(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* minimum, long* maximum, long* step)
{
   (void)ext;
   (void)key;
   *minimum = 0;
   *maximum = 63;
   *step = 1;
   return 0;
}

static int ReadInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value)
{
   (void)key;
   *value = ReadValue((const TestVolume*)ext->private_data);
   return 0;
}

/* Replaces the whole file with one decimal line, the form ReadValue parses. The result 1 reports a
   change, even when the same number is written again. */
static int WriteInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value)
{
   (void)key;
   const TestVolume* v = (const TestVolume*)ext->private_data;
   FILE* f = fopen(v->file, "w");
   if (f == NULL) {
      return -EIO;
   }
   fprintf(f, "%ld\n", *value);
   fclose(f);
   return 1;
}

/* There are never events to deliver, so a change to the file isn't announced; a program sees it on
   its next read. */
static int ReadEvent(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned int* mask)
{
   (void)ext;
   (void)id;
   (void)mask;
   return -EAGAIN;
}

/* ext lies inside the block freed here, so nothing may use it afterwards. The path goes first,
   while v is still valid. */
static void Close(snd_ctl_ext_t* ext)
{
   TestVolume* v = (TestVolume*)ext->private_data;
   free(v->file);
   free(v);
}

static const snd_ctl_ext_callback_t Callbacks = {
   .close = Close,
   .elem_count = ElemCount,
   .elem_list = ElemList,
   .find_elem = FindElem,
   .get_attribute = GetAttribute,
   .get_integer_info = GetIntegerInfo,
   .read_integer = ReadInteger,
   .write_integer = WriteInteger,
   .read_event = ReadEvent,
};

SND_CTL_PLUGIN_DEFINE_FUNC(testvolume)
{
   (void)root;
   const char* file = NULL;
   snd_config_iterator_t i;
   snd_config_iterator_t next;
   snd_config_for_each(i, next, conf)
   {
      snd_config_t* n = snd_config_iterator_entry(i);
      const char* id = NULL;
      if (snd_config_get_id(n, &id) < 0) {
         continue;
      }
      if (strcmp(id, "comment") == 0 || strcmp(id, "type") == 0 || strcmp(id, "hint") == 0) {
         continue;
      }
      /* A "file" entry that isn't a string falls through to -EINVAL, just like an unknown key. */
      if (strcmp(id, "file") == 0 && snd_config_get_string(n, &file) >= 0) {
         continue;
      }
      return -EINVAL;
   }
   if (file == NULL) {
      return -EINVAL;
   }
   /* The zeroed memory ends the strings below: each strncpy leaves the last byte untouched. */
   TestVolume* v = calloc(1, sizeof *v);
   if (v == NULL) {
      return -ENOMEM;
   }
   /* The string from snd_config_get_string belongs to the configuration node, so the control keeps
      its own copy. */
   v->file = strdup(file);
   v->ext.version = SND_CTL_EXT_VERSION;
   v->ext.card_idx = 0;
   strncpy(v->ext.id, "testvolume", sizeof v->ext.id - 1);
   strncpy(v->ext.driver, "testvolume", sizeof v->ext.driver - 1);
   strncpy(v->ext.name, "Test volume", sizeof v->ext.name - 1);
   strncpy(v->ext.longname, "Test volume", sizeof v->ext.longname - 1);
   strncpy(v->ext.mixername, "Test volume", sizeof v->ext.mixername - 1);
   /* No descriptor to poll, in keeping with ReadEvent. */
   v->ext.poll_fd = -1;
   v->ext.callback = &Callbacks;
   v->ext.private_data = v;
   const int err = snd_ctl_ext_create(&v->ext, name, mode);
   /* Until creation succeeds the struct belongs to this function; from then on Close frees it. */
   if (err < 0) {
      free(v->file);
      free(v);
      return err;
   }
   *handlep = v->ext.handle;
   return 0;
}

SND_CTL_PLUGIN_SYMBOL(testvolume);
